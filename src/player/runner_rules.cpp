/*
 * Turns counts, positions and angles into the numbers the runner and the dispenser then apply to
 * the scene. Each function works from its arguments alone and keeps no state, so calls may come in
 * any order; checking the arguments is largely left to the callers.
 */
#include "player/runner_rules.h"

#include "platform/scene/euler.h"
#include "platform/scene/vector_math.h"

#include <algorithm>
#include <cmath>

namespace brick {

namespace {

constexpr float kColumnSpacing = 0.3f;
constexpr float kRowSpacing = 0.25f;
constexpr float kFirstRow = -0.1f;
constexpr float kLayerSpacing = 0.08f;
constexpr float kPushUpFactor = 8.0f;
constexpr float kPushForce = 400.0f;

}  // namespace

int ShedCount(int carried, float lostFactor, int lostMin) {
  if (carried <= 0) return 0;
  float share = lostFactor * static_cast<float>(carried);
  int rounded = static_cast<int>(std::ceil(share));
  return std::min(carried, std::max(lostMin, rounded));
}

glm::vec3 StackSlotPosition(int index, int width, int height) {
  int w = std::max(width, 1);
  int perLayer = w * std::max(height, 1);
  // With width 2 and height 2, index 7 is place 3 of layer 1: column 1, row 1, giving (0.15, 0.08,
  // 0.15).
  int inLayer = index % perLayer;
  int column = inLayer % w;
  int row = inLayer / w;
  int layer = index / perLayer;
  float firstColumn = static_cast<float>(1 - w) * kColumnSpacing * 0.5f;
  return {firstColumn + static_cast<float>(column) * kColumnSpacing,
          static_cast<float>(layer) * kLayerSpacing,
          static_cast<float>(row) * kRowSpacing + kFirstRow};
}

glm::vec3 HazardPushForce(const glm::vec3& runner, const glm::vec3& target) {
  glm::vec3 back = runner - target;
  // Overwrites the height difference, so only the horizontal offset counts: 3 units back along x
  // give (3, 24, 0), scaled to about (50, 397, 0). Straight above or below the target the push is
  // zero.
  back.y = (std::fabs(back.x) + std::fabs(back.z)) * kPushUpFactor;
  return engine::SafeNormalize(back) * kPushForce;
}

DispenserSlide PlanDispenserSlide(const glm::vec3& from, float yawDegrees, int pileCount,
                                  float pileDistance, float starVelocity) {
  DispenserSlide slide;
  float theta = (yawDegrees - 90.0f) * engine::kDegToRad;
  float distance = pileDistance * static_cast<float>(pileCount);
  slide.dx = distance * std::cos(theta);
  slide.dz = distance * std::sin(theta);
  // Yaw 0 gives sin θ = -1, so subtracting dz moves towards +z. The divisions below need a
  // positive count, distance and speed, which Star::Open checks.
  slide.to = {from.x + slide.dx, from.y, from.z - slide.dz};
  float duration = distance / starVelocity;
  slide.rate = 1.0f / duration;
  slide.pileInterval = duration / static_cast<float>(pileCount);
  return slide;
}

}  // namespace brick
