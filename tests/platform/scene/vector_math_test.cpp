/*
 * Checks that horizontal distance leaves out y, and that normalizing gives zero instead of a
 * direction for vectors that are too short or contain NaN.
 */
#include "platform/scene/vector_math.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(VectorMath, HorizontalDistanceIgnoresHeightEitherWay) {
  const glm::vec3 a{1.0f, 7.0f, -2.0f};
  const glm::vec3 b{4.0f, -3.0f, 2.0f};
  // x differs by 3 and z by 4, giving 5; the height difference of 10 does not count.
  EXPECT_FLOAT_EQ(HorizontalDistance(a, b), 5.0f);
  EXPECT_EQ(HorizontalDistance(a, b), HorizontalDistance(b, a));
  EXPECT_EQ(HorizontalDistance({2.0f, 0.0f, 3.0f}, {2.0f, 9.0f, 3.0f}), 0.0f);
}

TEST(VectorMath, SafeNormalizeGivesUnitOrZero) {
  // Comparisons with NaN are false, so a length test written the wrong way round would let it
  // through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    glm::vec3 in, out;
  };
  const Case cases[] = {
      {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
      {{0.0f, -2e-5f, 0.0f}, {0.0f, -1.0f, 0.0f}},  // just long enough to have a direction
      {{1e-5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},    // at the threshold: none
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {{nan, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    glm::vec3 n = SafeNormalize(c.in);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(n[i], c.out[i]) << "axis " << i;
  }
}

}  // namespace
}  // namespace engine
