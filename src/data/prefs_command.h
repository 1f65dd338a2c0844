// The testers' preferences command: look at and edit the saved state of the current store
// (engine::Prefs::Current()).
//
//   list             one line per entry: key, kind ("int" or "string"), value, tab-separated
//   get KEY          the value under KEY
//   keys             every key the game saves and its kind (data/saved_keys.h)
//   set KEY VALUE    KEY must be one the game saves and VALUE of its kind: a decimal 32-bit
//                    integer, a flag 0 or 1, or an id list ("0|5|12", kept as a string)
//   reset            removes every entry (a fresh install)
//   hash             a fingerprint of the whole saved state: the 64-bit FNV-1a hash, as 16 hex
//                    digits, of every entry's key, kind and value in key order. Two stores
//                    hash alike exactly when they hold the same entries, however they got
//                    there, so two replays of one run can be compared by it.
//
// Exit codes: 0 done, 1 KEY not found (get), 2 bad usage or a key or value the game does not save
// (message and usage on `err`), 3 the data folder's store could not be used: a change that did
// not reach the file (read-only, in use by another game, disk full), or a store that fell back to
// memory; one line on `err` names the file and why.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace brick {

// `args` are the words after the command's own name ("list", or "set", "Coin", "500").
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace brick
