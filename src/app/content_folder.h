// Where brickrun finds the game's content (main.scene.json and everything it names).
//
// --assets D wins when given. Otherwise an installed game reads <prefix>/share/brickrun, found
// from the binary's own place, so it runs from any folder and from any install prefix; a binary
// in its build folder reads the checkout's assets/ it was built from.
#pragma once

#include "platform/files/file_source.h"

#include <string>

namespace brick::app {

// Sets `assetsDir` (the --assets option, empty when not given) to the first candidate that holds
// main.scene.json, the folder every session and tool then reads; false after one error line
// naming every folder it looked in.
bool ResolveContentFolder(std::string& assetsDir);

// The content that holds the game's font files (Font/): the content in use, else the game's own
// content (fixtures and modded content seldom bring fonts). Decided on first use.
const engine::FileSource& FontSource();

}  // namespace brick::app
