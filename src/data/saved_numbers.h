// The repair of saved integers that PlayerSaver and SettingSaver share (they alone touch the
// store). Run at start-up, before anything reads the values.
//
// A saved integer is kept whenever it can be used: an integer entry as it is, a number stored as
// text or as a real by another tool ("1500", 1500.0, 1e12) as its whole part held to the 32-bit
// range. Only what cannot be used is repaired, with one log line naming the key and the value:
// a number below the key's least usable value is raised to it (warning), and a value that is no
// number at all is replaced by the key's default (error).
#pragma once

#include <string>
#include <string_view>

namespace brick::GameSaveData {

// How much of a saved value a log line quotes.
constexpr size_t kQuotedPrefixBytes = 40;

// `text` in double quotes for a log line: whole when short, else its first kQuotedPrefixBytes
// bytes followed by "... (N bytes)", so that a value of megabytes never floods the log.
std::string QuotedPrefix(std::string_view text);

// Repairs the integer under `key` as above; an absent key stays absent.
void RepairSavedInt(const char* key, int defaultValue, int least);

// Rewrites an id list saved as an integer entry (5) as its text ("5"), so that it reads as the
// list it is; any other entry is left to the list's reader.
void RepairSavedIdList(const char* key);

}  // namespace brick::GameSaveData
