/*
 * Turns a tween's progress into its eased value, clamping it first so that the curves only see 0
 * to 1.
 */
#include "platform/tween/ease.h"

#include <algorithm>

namespace engine {

namespace {

// Overshoot of OutBack, the customary value that overshoots by 10%.
constexpr float kBackOvershoot = 1.70158f;

// With power 3, t = 0.5 gives 1 - 0.125 = 0.875.
float OutPower(float t, int power) {
  float u = 1.0f - t;
  float p = u;
  for (int i = 1; i < power; ++i) p = p * u;
  return 1.0f - p;
}

float InOutQuad(float t) {
  // Both halves give 0.5 at the middle, so the curve has no jump.
  if (t < 0.5f) {
    float tt = t * t;
    return 2.0f * tt;
  }
  float u = 2.0f - 2.0f * t;
  float uu = u * u;
  return 1.0f - uu * 0.5f;
}

float OutBack(float t) {
  // u runs from -1 to 0; at -1 the terms are 1 - 2.70158 + 1.70158 = 0.
  float u = t - 1.0f;
  float uu = u * u;
  float cubic = (kBackOvershoot + 1.0f) * uu * u;
  float quad = kBackOvershoot * uu;
  return 1.0f + cubic + quad;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutQuad(t);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::OutBack:
      return OutBack(t);
  }
  return t;
}

}  // namespace engine
