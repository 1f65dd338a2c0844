/*
 * Puts saved entries into the kind and range the game reads, working on the current store. Each
 * repair looks up the raw entry, leaves a missing one missing, and logs the old text before
 * writing over it.
 */
#include "data/saved_numbers.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/text/float_chars.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace brick::GameSaveData {
namespace {

// The whole part of a decimal number written as text, held to the 32-bit range; nothing when the
// text is not wholly one finite number.
std::optional<int> WholeNumber(std::string_view text) {
  double v = 0.0;
  auto [end, ec] = engine::DoubleFromChars(text.data(), text.data() + text.size(), v);
  // Out-of-range text still counts as a number, so what the parser leaves in `v` decides the
  // result; an infinity is clamped below.
  bool whole = ec == std::errc() || ec == std::errc::result_out_of_range;
  if (text.empty() || !whole || end != text.data() + text.size() || std::isnan(v))
    return std::nullopt;
  // Floor rounds downward, so "12.9" gives 12 and "-0.5" gives -1. The limits are tested before
  // the cast because converting a double outside int's range is undefined.
  v = std::floor(v);
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int>(v);
}

}  // namespace

std::string QuotedPrefix(std::string_view text) {
  if (text.size() <= kQuotedPrefixBytes) return engine::Concat("\"", text, "\"");
  return engine::Concat("\"", text.substr(0, kQuotedPrefixBytes), "\"... (", text.size(),
                        " bytes)");
}

void RepairSavedInt(const char* key, int defaultValue, int least) {
  engine::PreferenceStore& store = engine::Prefs::Current();
  std::optional<engine::PrefEntry> entry = store.Entry(key);
  if (!entry) return;
  std::optional<int> number = WholeNumber(entry->value);
  if (!number) {
    engine::log::Error("Saved value \"", key, "\" is not a number: ", QuotedPrefix(entry->value),
                       "; reset to ", defaultValue);
    store.SetInt(key, defaultValue);
    return;
  }
  int usable = *number < least ? least : *number;
  // An integer already in range causes no write. A string "7" is stored again as an integer, and
  // with `least` 0 an integer -5 becomes 0.
  if (entry->kind == engine::PrefKind::Int && usable == *number) return;
  engine::log::Warning("Saved value \"", key, "\" was ", engine::PrefKindName(entry->kind), " ",
                       QuotedPrefix(entry->value), "; kept as ", usable);
  store.SetInt(key, usable);
}

// Changes only the entry's kind: the integer 5 becomes the one-id list "5". Strings are left as
// they are, their ids unchecked.
void RepairSavedIdList(const char* key) {
  engine::PreferenceStore& store = engine::Prefs::Current();
  std::optional<engine::PrefEntry> entry = store.Entry(key);
  if (!entry || entry->kind != engine::PrefKind::Int) return;
  engine::log::Warning("Saved id list \"", key, "\" was the integer ", entry->value,
                       "; kept as the list \"", entry->value, "\"");
  store.SetString(key, entry->value);
}

}  // namespace brick::GameSaveData
