#include "ui/util.h"

#include "data/number_rules.h"
#include "data/number_text.h"

namespace brick {
namespace {

// floor(num ÷ unit) ÷ 10, each step in single precision, followed by the suffix.
std::string Tenths(int num, float unit, const char* suffix) {
  float units = static_cast<float>(num) / unit;
  float whole = static_cast<float>(FloorToInt(units));
  float value = whole / 10.0f;
  return NumberText(value) + suffix;
}

}  // namespace

std::string Util::ShortNum(int num) {
  if (num < 1000) return IntText(num);
  if (num < 1000000) return Tenths(num, 100.0f, "K");
  return Tenths(num, 100000.0f, "M");
}

}  // namespace brick
