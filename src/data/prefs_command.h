// The testers' preferences command: look at and edit the saved state of the current store
// (engine::Prefs::Current()).
//
//   list             one line per entry: key, kind ("int" or "string"), value, tab-separated
//   get KEY          the value under KEY
//   set KEY VALUE    an integer entry when VALUE is a decimal 32-bit integer, else a string
//                    entry; "Skins" and "Bricks" are always strings
//   reset            removes every entry (a fresh install)
//   hash             a fingerprint of the whole saved state: the 64-bit FNV-1a hash, as 16 hex
//                    digits, of every entry's key, kind and value in key order. Two stores
//                    hash alike exactly when they hold the same entries, however they got
//                    there, so two replays of one run can be compared by it.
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
