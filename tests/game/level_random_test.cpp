/*
 * Pins the seed made from a level number and the exact draws that follow, because a level's
 * template and look are computed from them and would change with the arithmetic.
 */
#include "game/level_random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace brick {
namespace {

// Makes a new generator on each call, so the list begins at the seed's first draw.
std::vector<int> FirstDraws(int seed, int count) {
  LevelRandom random(seed);
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) draws.push_back(random.Next());
  return draws;
}

TEST(LevelRandom, KnownDrawsOfTheSubtractiveGenerator) {
  // Expected draws come from an independent model of the method with wrapping 32-bit arithmetic.
  struct Case {
    int seed;
    std::vector<int> draws;
  };
  const Case cases[] = {
      {0, {1559595546}},
      {987654, {381185700}},                                  // level 1
      {LevelSeed(195), {1550425805, 1563577436, 630750740}},  // seeding overflows
      {LevelSeed(2175), {601852069, 527315598}},              // the seed itself wraps
      {INT_MIN, {1559595546, 1755192844}},                    // read as MBIG
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstDraws(c.seed, static_cast<int>(c.draws.size())), c.draws) << c.seed;
  }
}

// Level 2175 gives 987654 × 2175 = 2148147450, above the int limit of 2147483647, so 2^32 comes
// off and the seed is -2146819846. Level 2174 is the last positive level whose product fits.
TEST(LevelRandom, SeedIsTheWrappingProductOfTheLevel) {
  EXPECT_EQ(LevelSeed(1), 987654);
  EXPECT_EQ(LevelSeed(195), 192592530);
  EXPECT_EQ(LevelSeed(2174), 2147159796);
  EXPECT_EQ(LevelSeed(2175), -2146819846);
  EXPECT_EQ(LevelSeed(0), 0);
  EXPECT_EQ(LevelSeed(-1), -987654);
}

TEST(LevelRandom, SameSeedSameDrawsAndDrawsStayInRange) {
  for (int level : {1, 2, 163, 164, 195, 1000, 2175, 100000, INT_MAX}) {
    std::vector<int> a = FirstDraws(LevelSeed(level), 200);
    EXPECT_EQ(a, FirstDraws(LevelSeed(level), 200)) << level;
    for (int r : a) {
      ASSERT_GE(r, 0) << level;
      // The upper bound is exclusive: a draw never equals MBIG.
      ASSERT_LT(r, LevelRandom::MBIG) << level;
    }
  }
}

}  // namespace
}  // namespace brick
