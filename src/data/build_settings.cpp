// Compile-time checks of the forms of the build settings.
#include "data/build_settings.h"

namespace brick {
namespace {

// The character tests are written out because std::isdigit and its kin are not constexpr and could
// not run inside the static_asserts below.
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsUpperHex(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F');
}
constexpr bool IsLatinLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An empty string passes, so the callers compare the size first.
template <class Pred>
constexpr bool AllOf(std::string_view s, Pred pred) {
  for (char c : s) {
    if (!pred(c)) return false;
  }
  return true;
}

constexpr bool IsAnalyticsAppId(std::string_view s) {
  return s.size() == 32 && AllOf(s, IsUpperHex);
}
constexpr bool IsChannel(std::string_view s) {
  return s.size() == 12 && AllOf(s, IsLatinLetter);
}

// The length must be 11 + 16 + 1 + 10 = 38 before anything else is looked at. The && chain stops
// there for a shorter string, which keeps the slash at index 27 and the last ten digits from index
// 28 within bounds.
constexpr bool IsAdUnitId(std::string_view s) {
  constexpr std::string_view prefix = "ca-app-pub-";
  return s.size() == prefix.size() + 16 + 1 + 10 && s.substr(0, prefix.size()) == prefix &&
         AllOf(s.substr(prefix.size(), 16), IsDigit) && s[prefix.size() + 16] == '/' &&
         AllOf(s.substr(prefix.size() + 17), IsDigit);
}

constexpr bool AreAdUnitIds(const BuildSettings::AdUnitIds& ids) {
  return IsAdUnitId(ids.fullScreen) && IsAdUnitId(ids.rewardDraw) && IsAdUnitId(ids.rewardTreble);
}

// segmentStart is true at the beginning and after each dot, when a letter or underscore has to
// follow. So ".a", "a..b" and "1a.b" fail inside the loop, while "com.example" gets through.
constexpr bool IsPackageName(std::string_view s) {
  bool segmentStart = true;
  for (char c : s) {
    if (c == '.') {
      if (segmentStart) return false;
      segmentStart = true;
    } else if (IsLatinLetter(c) || c == '_' || (!segmentStart && IsDigit(c))) {
      segmentStart = false;
    } else {
      return false;
    }
  }
  // The loop alone would accept an empty string, a trailing dot as in "a.", and a single segment
  // without a dot.
  return !s.empty() && !segmentStart && s.find('.') != std::string_view::npos;
}

static_assert(IsAnalyticsAppId(BuildSettings::AnalyticsAppId),
              "the analytics app id is 32 upper-case hexadecimal digits");
static_assert(IsChannel(BuildSettings::AnalyticsChannel),
              "the analytics channel is one word of 12 Latin letters");
static_assert(AreAdUnitIds(BuildSettings::AndroidAdUnits) &&
                  AreAdUnitIds(BuildSettings::IosAdUnits),
              "an ad unit id is \"ca-app-pub-\" + 16 digits + \"/\" + 10 digits");
static_assert(IsPackageName(BuildSettings::StorePackageId) &&
                  IsPackageName(BuildSettings::PluginPackage),
              "package ids are dotted Java package names");
// substr cuts its count to the string's length, so an address shorter than eight characters
// compares unequal instead of reading past its end.
static_assert(BuildSettings::StorePageUrl.substr(0, 8) == "https://",
              "the store page is an https address");

}  // namespace
}  // namespace brick
