/*
 * Finds the game's content by testing an ordered list of folders on disk. ResolveContentFolder
 * accepts the first that holds the main scene and writes it back into the caller's option;
 * FontSource looks for a font folder, trying the content in use before the default candidates.
 */
#include "app/content_folder.h"

#include "platform/log/log.h"
#include "platform/resources/resources.h"

#include <filesystem>
#include <system_error>
#include <vector>

#ifndef BRICK_ASSETS_DIR
#define BRICK_ASSETS_DIR "assets"
#endif
#ifndef BRICK_INSTALLED_ASSETS
#define BRICK_INSTALLED_ASSETS "../share/brickrun"
#endif

namespace brick::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMainScene = "main.scene.json";
constexpr const char* kFonts = "Font";

fs::path OwnFolder() {
  std::error_code ec;
  // Linux links this path to the running binary; if it cannot be read, the installed candidate is
  // left out.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

// The folders to try, in order.
std::vector<fs::path> ContentFolderCandidates(const std::string& assetsOption) {
  // A given folder is the sole candidate, so a mistyped one fails instead of silently loading
  // other content.
  if (!assetsOption.empty()) return {fs::path(assetsOption)};
  std::vector<fs::path> folders;
  fs::path own = OwnFolder();
  // With the default setting, a binary in /usr/bin gives /usr/share/brickrun.
  if (!own.empty()) folders.push_back((own / BRICK_INSTALLED_ASSETS).lexically_normal());
  folders.emplace_back(BRICK_ASSETS_DIR);
  return folders;
}

}  // namespace

bool ResolveContentFolder(std::string& assetsDir) {
  std::vector<fs::path> folders = ContentFolderCandidates(assetsDir);
  std::string looked;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (fs::is_regular_file(folder / kMainScene, ec)) {
      assetsDir = folder.string();
      return true;
    }
    looked += (looked.empty() ? "" : ", ") + folder.string();
  }
  engine::log::Error("brickrun: the main scene failed to load: no ", kMainScene, " in ", looked);
  return false;
}

const engine::FileSource& FontSource() {
  // Built once, so the resource root must be set before the first call.
  static const engine::FolderSource source = [] {
    std::vector<fs::path> folders = ContentFolderCandidates("");
    folders.insert(folders.begin(), fs::path(engine::Resources::root()));
    for (const fs::path& candidate : folders) {
      std::error_code ec;
      if (fs::is_directory(candidate / kFonts, ec)) return engine::FolderSource(candidate);
    }
    return engine::FolderSource(folders.front());
  }();
  return source;
}

}  // namespace brick::app
