// The testers' preferences command: look at and edit the saved state of the current store
// (engine::Prefs::Current()).
//
//   list             one line per entry: key, kind ("int" or "string"), value, tab-separated
//   get KEY          the value under KEY
//   set KEY VALUE    an integer entry when VALUE is a decimal 32-bit integer, else a string
//                    entry; "Skins" and "Bricks" are always strings
//   reset            removes every entry (a fresh install)
//
// Exit codes: 0 done, 1 KEY not found (get), 2 bad usage (message and usage on `err`).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace brick {

// `args` are the words after the command's own name ("list", or "set", "Coin", "500").
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace brick
