/*
 * Pins the coin arithmetic to exact results: upgrade prices, the payout multiplier per balance
 * level, and the won payout with its text. The multiplier from BalanceLevelFraction is passed on
 * to the two payout functions. Extreme inputs must end at the int limits.
 */
#include "data/economy.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <climits>

namespace brick {
namespace {

TEST(Economy, UpgradePricesFollowTheBandsAndSaturatePastInt32) {
  struct Case {
    int level;
    int coins;
  };
  // Growth slows by band, from about 20% a level at first (120, 144, 172) to 1% from level 71. One
  // more 1% on level 1042 would pass INT_MAX, so 1043 is held there.
  const Case cases[] = {{1, 120},       {2, 144},           {3, 172},        {10, 619},
                        {11, 724},      {20, 2975},         {21, 3392},      {30, 11032},
                        {31, 12246},    {70, 134301},       {71, 135644},    {100, 181017},
                        {300, 1324324}, {1042, 2130348160}, {1043, INT_MAX}, {INT_MAX, INT_MAX}};
  for (const Case& c : cases) EXPECT_EQ(LevelUpTakeCoin(c.level), c.coins) << "level " << c.level;
}

TEST(Economy, UpgradePriceRisesAtEveryLevelAcrossTheBandEdges) {
  // The last pair compared is 1041 and 1042; once prices sit at INT_MAX a strict rise is
  // impossible.
  for (int level = 1; level < 1042; ++level) {
    ASSERT_LT(LevelUpTakeCoin(level), LevelUpTakeCoin(level + 1)) << "level " << level;
  }
}

TEST(Economy, PayoutMultiplierPerBalanceLevel) {
  struct Case {
    int level;
    float f;
  };
  const Case cases[] = {{1, 1.0f},   {10, 10.0f}, {11, 10.8999996f}, {15, 14.5f}, {20, 19.0f},
                        {30, 27.0f}, {40, 34.0f}, {50, 40.0f},       {60, 45.0f}, {70, 49.0f},
                        {71, 49.2f}, {80, 51.0f}, {100, 55.0f},      {150, 65.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(BalanceLevelFraction(c.level), c.f) << "balance level " << c.level;
  }
}

TEST(Economy, WonPayoutAndItsMultiplierText) {
  struct Case {
    int balanceLevel, endFlower, runFlower;
    int coins;
    const char* text;
  };
  // The payout is 50 plus 50 times the multiplier's share for the layers reached, rounded down: 1
  // x 3/7 gives 50 + 21.4, so 71. The text cuts to one decimal: 59 x 5/12 is 24.58 and shows as
  // 24.5.
  const Case cases[] = {
      {1, 1, 1, 100, "1+1"},      {1, 7, 7, 100, "1+1"},      {1, 5, 3, 80, "1+0.6"},
      {1, 5, 1, 60, "1+0.2"},     {1, 7, 3, 71, "1+0.4"},     {11, 10, 7, 431, "1+7.6"},
      {71, 8, 8, 2510, "1+49.2"}, {71, 6, 6, 2509, "1+49.1"}, {120, 12, 5, 1279, "1+24.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "balance " << c.balanceLevel << ", layer " << c.runFlower
                                    << " of " << c.endFlower);
    float f = BalanceLevelFraction(c.balanceLevel);
    EXPECT_EQ(CalculateBalanceCoin(f, c.endFlower, c.runFlower), c.coins);
    EXPECT_EQ(CalculateBalanceFraction(f, c.endFlower, c.runFlower), c.text);
  }
}

// Zero and negative layer counts both drop the bonus, leaving the base 50, and log one error per
// call.
TEST(Economy, TowerWithoutLayersIsLoggedAndPaysOnlyTheBase) {
  engine::ScopedLogCapture capture;
  EXPECT_EQ(CalculateBalanceCoin(10.0f, 0, 1), 50);
  EXPECT_EQ(CalculateBalanceFraction(10.0f, -3, 1), "1+0");
  EXPECT_EQ(capture->Count(engine::LogLevel::Error), 2u);
}

TEST(Economy, HugeMultiplierSaturatesInsteadOfOverflowing) {
  EXPECT_EQ(CalculateBalanceCoin(1e30f, 1, 1), INT_MAX);
  EXPECT_EQ(CalculateBalanceCoin(-1e30f, 1, 1), INT_MIN);
}

}  // namespace
}  // namespace brick
