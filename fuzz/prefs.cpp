// Stored values -> the savers' getters and the start-up repair of the ownership record.
//
// The input is a list of stored entries, one per line: a key, a space, the kind ('i' for an
// integer, 's' for a string), a space, and the value ("CurSkin i 7", "Skins s 0|5|12"). An 'i'
// value that is not a decimal 32-bit integer is stored as a string, so the game meets keys of
// the wrong kind too. The entries go into a fresh in-memory store, then the game reads it as at
// start-up (saved_state.h).
#include "fuzz_check.h"
#include "saved_state.h"

#include "platform/prefs/prefs.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// One line "KEY K VALUE" into the store; a line of another shape is skipped.
void StoreLine(engine::PreferenceStore& store, std::string_view line) {
  size_t space = line.find(' ');
  if (space == std::string_view::npos) return;
  std::string_view key = line.substr(0, space);
  std::string_view rest = line.substr(space + 1);
  if (rest.size() < 2 || rest[1] != ' ') return;
  std::string_view value = rest.substr(2);
  int number = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (rest[0] == 'i' && ec == std::errc() && end == value.data() + value.size()) {
    store.SetInt(key, number);
  } else {
    store.SetString(key, value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::BindContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Prefs::Use(nullptr);
  engine::PreferenceStore& store = engine::Prefs::Current();
  while (!text.empty()) {
    size_t newline = text.find('\n');
    StoreLine(store, text.substr(0, newline));
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  fuzz::StartUpAndCheckRepair();
  return 0;
}
