// Where the game keeps its saved data on this machine.
//
// The folder is $XDG_DATA_HOME/brickrun when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/brickrun (relative values are ignored, as the XDG base-directory rules ask).
// An explicit folder (the command line's --data-dir) always wins. Nothing here creates the
// folder; PreferenceStore::OpenInFolder does.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The default folder for the given environment values (either may be null or empty). With
// neither usable, "brickrun-data" in the working folder.
std::filesystem::path DataFolderFor(const char* xdgDataHome, const char* home);

// The default folder for this process's environment; logs a warning when it falls back to the
// working folder.
std::filesystem::path DefaultDataFolder();

// `explicitFolder` when it is not empty, else DefaultDataFolder().
std::filesystem::path ResolveDataFolder(std::string_view explicitFolder);

}  // namespace engine
