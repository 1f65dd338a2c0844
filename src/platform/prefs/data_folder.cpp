/*
 * Picks the save folder from an explicit choice, then the environment, then a relative fallback,
 * with the environment read apart from the choice so that DataFolderFor depends on its arguments
 * alone.
 */
#include "platform/prefs/data_folder.h"

#include "platform/log/log.h"

#include <cstdlib>

namespace engine {
namespace {

constexpr const char* kGameFolder = "brickrun";
constexpr const char* kFallbackFolder = "brickrun-data";

bool IsAbsolutePath(const char* value) {
  // Null goes first: getenv gives it for an unset variable, and no path can be built from it.
  return value != nullptr && *value != '\0' && std::filesystem::path(value).is_absolute();
}

}  // namespace

std::filesystem::path DataFolderFor(const char* xdgDataHome, const char* home) {
  if (IsAbsolutePath(xdgDataHome)) return std::filesystem::path(xdgDataHome) / kGameFolder;
  if (IsAbsolutePath(home)) {
    return std::filesystem::path(home) / ".local" / "share" / kGameFolder;
  }
  return kFallbackFolder;
}

std::filesystem::path DefaultDataFolder() {
  std::filesystem::path folder = DataFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  // Only the fallback is relative, so this alone shows that neither variable was usable.
  if (folder.is_relative()) {
    log::Warning("Neither XDG_DATA_HOME nor HOME names a folder; saved data goes to ",
                 folder.string(), " in the working folder");
  }
  return folder;
}

std::filesystem::path ResolveDataFolder(std::string_view explicitFolder) {
  if (!explicitFolder.empty()) return std::filesystem::path(explicitFolder);
  return DefaultDataFolder();
}

}  // namespace engine
