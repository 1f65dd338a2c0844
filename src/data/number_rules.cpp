#include "data/number_rules.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace brick {
namespace {

// `whole` is already an integral float (or NaN or infinite).
int SaturateToInt(float whole) {
  // 2^31 is exactly representable; every float below it and at least -2^31 fits.
  constexpr float kLimit = 2147483648.0f;
  if (std::isnan(whole)) return 0;
  if (whole >= kLimit) return std::numeric_limits<int32_t>::max();
  if (whole < -kLimit) return std::numeric_limits<int32_t>::min();
  return static_cast<int>(whole);
}

}  // namespace

int FloorToInt(float v) {
  return SaturateToInt(std::floor(v));
}
int CeilToInt(float v) {
  return SaturateToInt(std::ceil(v));
}

int SaturatedAdd(int a, int b) {
  int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int>(sum);
}

}  // namespace brick
