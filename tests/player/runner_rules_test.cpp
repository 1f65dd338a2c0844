// The runner's fixed arithmetic.
#include "player/runner_rules.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace brick {
namespace {

TEST(RunnerRules, ShedCountIsTheShareButAtLeastTheMinimumAndNeverMoreThanCarried) {
  struct Case {
    int carried;
    float factor;
    int min;
    int shed;
  };
  const Case cases[] = {{10, 0.5f, 2, 5}, {3, 0.5f, 2, 2}, {1, 0.5f, 2, 1}, {0, 0.5f, 2, 0},
                        {11, 0.5f, 2, 6}, {7, 0.3f, 1, 3}, {5, 0.0f, 0, 0}, {40, 1.0f, 2, 40}};
  for (const Case& c : cases)
    EXPECT_EQ(ShedCount(c.carried, c.factor, c.min), c.shed)
        << c.carried << " x " << c.factor << " min " << c.min;
}

// With one slot to a layer, index 2 is the third layer, at 2 x 0.08 = 0.16.
TEST(RunnerRules, StackSlotsOfAOneColumnBasketRiseByLayer) {
  EXPECT_EQ(StackSlotPosition(0, 1, 1), glm::vec3(0.0f, 0.0f, -0.1f));
  EXPECT_NEAR(StackSlotPosition(2, 1, 1).y, 0.16f, 1e-6f);
  // Two columns, one row: centred on the basket at -0.15 and 0.15.
  EXPECT_NEAR(StackSlotPosition(0, 2, 1).x, -0.15f, 1e-6f);
  EXPECT_NEAR(StackSlotPosition(1, 2, 1).x, 0.15f, 1e-6f);
}

TEST(RunnerRules, AHazardPushesBackAndSteeplyUp) {
  struct Case {
    glm::vec3 runner, target;
    float elevation;  // degrees above the horizontal
  };
  // 82.87 degrees is a rise of 8 to 1. The second case shows that a height difference does not
  // change it; on the diagonal the ratio grows to about 11.3.
  const Case cases[] = {{{0, 0, 0}, {0, 0, 10}, 82.87f},
                        {{0, 5, 3}, {-4, 1, 3}, 82.87f},
                        {{0, 0, 0}, {5, 0, 5}, 84.95f}};
  for (const Case& c : cases) {
    glm::vec3 f = HazardPushForce(c.runner, c.target);
    EXPECT_NEAR(glm::length(f), 400.0f, 1e-2f);
    float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
    EXPECT_NEAR(std::atan2(f.y, horizontal) * 57.29578f, c.elevation, 0.01f);
    glm::vec3 back = c.runner - c.target;
    EXPECT_GT(f.x * back.x + f.z * back.z, 0.0f);
  }
  // Straight above each other there is no horizontal direction to push in, so the result is zero
  // rather than NaN.
  EXPECT_EQ(HazardPushForce({1, 2, 3}, {1, 7, 3}), glm::vec3(0.0f));
}

// Three piles two apart make a slide of 6, which at 4 per second takes 1.5 s, hence the rate of 1
// / 1.5. Angle 90 leads along +x and 0 along +z; dz is start minus end.
TEST(RunnerRules, ADispenserOfThreePilesTwoApartAtFourPerSecond) {
  DispenserSlide slide = PlanDispenserSlide({1, 2, 3}, 90.0f, 3, 2.0f, 4.0f);
  EXPECT_NEAR(slide.to.x, 7.0f, 1e-5f);
  EXPECT_NEAR(slide.to.y, 2.0f, 1e-6f);
  EXPECT_NEAR(slide.to.z, 3.0f, 1e-5f);
  EXPECT_NEAR(slide.pileInterval, 0.5f, 1e-6f);
  EXPECT_NEAR(slide.rate, 1.0f / 1.5f, 1e-6f);
  DispenserSlide ahead = PlanDispenserSlide({0, 0, 0}, 0.0f, 3, 2.0f, 4.0f);
  EXPECT_NEAR(ahead.to.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.to.z, 6.0f, 1e-5f);
  EXPECT_NEAR(ahead.dz, -6.0f, 1e-5f);
}

}  // namespace
}  // namespace brick
