/*
 * Checks the level arithmetic: which template a level gets, which scene look follows, which tower
 * layer a height counts as, and the multiplier labels of the layers. The template and look tests
 * share one random stream per level: the generator is seeded from the level number, the template
 * choice may take a draw, and the look takes the next one. The order of those two calls is
 * therefore part of what is tested. The layer and label tests are tables of input and result, with
 * log captures that count the errors for bad input.
 */
#include "game/level_math.h"

#include "data/main_const.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace brick {
namespace {

using engine::LogLevel;

// The template for a level, and whether the choice took a draw from the level's generator.
struct Choice {
  TemplateChoice choice;
  bool drew;
};

// Finds out whether ChooseTemplate drew by comparing the next value of the generator it was given
// with the first value of a fresh one on the same seed. Equal values mean the stream was left
// untouched, so this relies on a seed's first two draws being different.
Choice ChooseFor(int level, int levelCount, bool testLevel = false) {
  LevelRandom used(LevelSeed(level));
  TemplateChoice choice = ChooseTemplate(level, levelCount, testLevel, used);
  LevelRandom fresh(LevelSeed(level));
  return {choice, used.Next() != fresh.Next()};
}

// Levels up to levelCount + 1 take template level - 1 without a draw: with a count of 10, level 11
// gets template 10 and level 12 is the first to draw. With a count of 1 the same boundary lies
// between levels 2 and 3.
TEST(LevelMath, TemplateChoiceByLevel) {
  struct Case {
    int level, levelCount;
    int number;
    bool drew;
  };
  // Drawn numbers come from an independent single-precision model of the rule.
  const Case cases[] = {
      {1, 10, 0, false}, {2, 10, 1, false},  {11, 10, 10, false}, {12, 10, 4, true},
      {13, 10, 2, true}, {100, 10, 6, true}, {195, 10, 9, true},  {1, 1, 0, false},
      {2, 1, 1, false},  {3, 1, 1, true},    {500, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " of " << c.levelCount);
    Choice got = ChooseFor(c.level, c.levelCount);
    EXPECT_FALSE(got.choice.useTestLevel);
    EXPECT_EQ(got.choice.number, c.number);
    EXPECT_EQ(got.drew, c.drew);
  }
}

// The loops start at levelCount + 2, the first level that draws: 12 for ten levels, 3 for one.
// Comparing whole sets catches a template that never comes up as well as a number out of range.
TEST(LevelMath, DrawnTemplatesCoverOneToLevelCountAndNeverZero) {
  std::set<int> seen;
  for (int level = 12; level < 3000; ++level) seen.insert(ChooseFor(level, 10).choice.number);
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (int level = 3; level < 300; ++level) ASSERT_EQ(ChooseFor(level, 1).choice.number, 1);
}

// Level 50 of 10 would normally draw, so the untouched generator shows that the test level is
// chosen first.
TEST(LevelMath, TestLevelTakesNoDraw) {
  Choice got = ChooseFor(50, 10, true);
  EXPECT_TRUE(got.choice.useTestLevel);
  EXPECT_FALSE(got.drew);
}

TEST(LevelMath, LevelOrLevelCountBelowOneFallsBackToTemplateZero) {
  engine::ScopedLogCapture capture;
  EXPECT_EQ(ChooseFor(0, 10).choice.number, 0);
  EXPECT_EQ(ChooseFor(-5, 10).choice.number, 0);
  EXPECT_EQ(ChooseFor(7, 0).choice.number, 0);
  EXPECT_FALSE(ChooseFor(7, 0).drew);
  EXPECT_GE(capture->Count(LogLevel::Error), 3u);
}

TEST(LevelMath, SceneLookFollowsTheTemplateDraw) {
  // Level 1: first draw 381185700, k = 700, ceil(700 / 999 × 19) = 14.
  LevelRandom level1(LevelSeed(1));
  // Called for its effect on the generator: level 1 takes no draw, so the look still reads the
  // first value.
  ChooseTemplate(1, 10, false, level1);
  int look = ChooseSceneLook(level1);
  EXPECT_EQ(look, 14);
  // The look is an index into this table, so reordering the rows changes which scene a level
  // shows.
  EXPECT_EQ(MainConst::LevelSceneConfigs[look].pfbName, "xingqiu3");

  struct Case {
    int level, look;
  };
  for (Case c : {Case{12, 5}, Case{13, 18}, Case{100, 6}, Case{195, 9}}) {
    LevelRandom random(LevelSeed(c.level));
    ChooseTemplate(c.level, 10, false, random);  // drawn: the look takes the second draw
    EXPECT_EQ(ChooseSceneLook(random), c.look) << c.level;
  }
}

// No template choice comes first here, so each look is made from its level's first draw.
TEST(LevelMath, SceneLooksStayInTheTable) {
  std::set<int> seen;
  for (int level = 1; level < 3000; ++level) {
    LevelRandom random(LevelSeed(level));
    seen.insert(ChooseSceneLook(random));
  }
  EXPECT_GE(*seen.begin(), 0);
  EXPECT_LT(*seen.rbegin(), MainConst::LevelSceneCount);
  // Guards against a formula that stays in range but keeps to a few rows.
  EXPECT_GT(seen.size(), 15u);
}

// A layer counts from 0.2 below its standing point: 2.79 misses the first limit of 3 - 0.2 = 2.8,
// and 5.8 reaches layer 1. The limit itself is enough for the lower layers but not for the top, so
// 8.8 is still layer 1 and 8.81 is layer 2.
TEST(LevelMath, EndLayerReachedByHeight) {
  // Three layers on a last course point at height 0: standing points at 3, 6 and 9.
  const std::vector<glm::vec3> ends = {{0, 3, 1.5f}, {0, 6, 4.5f}, {0, 9, 7.5f}};
  struct Case {
    float y;
    int layer;
  };
  const Case cases[] = {{2.79f, -1}, {2.8f, 0},  {5.79f, 0}, {5.8f, 1},   {5.9f, 1},
                        {8.8f, 1},   {8.81f, 2}, {50.0f, 2}, {-10.0f, -1}};
  for (const Case& c : cases) {
    // A new capture for each case starts the error count at zero.
    engine::ScopedLogCapture capture;
    EXPECT_EQ(CalculateEndLayer({12.0f, c.y, -4.0f}, ends), c.layer) << c.y;
    EXPECT_EQ(capture->Count(LogLevel::Error), c.layer < 0 ? 1u : 0u) << c.y;
  }
  engine::ScopedLogCapture capture;
  CalculateEndLayer({1.0f, 2.79f, 5.0f}, ends);
  EXPECT_TRUE(
      capture->Has(LogLevel::Error, "Game Calculate End Layer Error! POS:(1.00, 2.79, 5.00)"));
}

// A single layer is also the top one, so 2.8 gives -1 here although it gives layer 0 when there
// are three.
TEST(LevelMath, EndLayerOfASingleLayerOrNoLayer) {
  const std::vector<glm::vec3> one = {{0, 3, 0}};
  engine::ScopedLogCapture capture;
  EXPECT_EQ(CalculateEndLayer({0, 2.81f, 0}, one), 0);
  EXPECT_EQ(CalculateEndLayer({0, 2.8f, 0}, one), -1);  // the top needs strictly above
  EXPECT_EQ(CalculateEndLayer({0, 100, 0}, std::vector<glm::vec3>{}), -1);
  EXPECT_EQ(capture->Count(LogLevel::Error), 2u);
}

// A label is f × layer / layers, cut and not rounded, and lastLayer is the same for layer - 1. For
// 49.2 at layer 8 of 8 the lower one is 49.2 × 7 / 8 = 43.05, cut to 43.0 and written X43.
TEST(LevelMath, LayerLabelsShowTheMultiplierCutDownToATenth) {
  struct Case {
    float f;
    int layer, layers;
    const char* cur;
    const char* last;
  };
  const Case cases[] = {
      {1.0f, 1, 5, "X0.2", "X0"},
      {1.0f, 2, 5, "X0.4", "X0.2"},
      {1.0f, 5, 5, "X1", "X0.8"},
      {1.0f, 4, 5, "X0.8", "X0.6"},
      {14.5f, 3, 7, "X6.2", "X4.1"},
      {10.8999996f, 10, 10, "X10.9", "X9.8"},
      // The labels multiply before they divide, so the top of six reads X49.2 where the result
      // screen's payout text, which divides first, reads 1+49.1.
      {49.2f, 6, 6, "X49.2", "X41"},
      {49.2f, 8, 8, "X49.2", "X43"},
  };
  for (const Case& c : cases) {
    LayerLabels labels = LayerLabelTexts(c.f, c.layer, c.layers);
    EXPECT_EQ(labels.curLayer, c.cur) << c.f << " layer " << c.layer << " of " << c.layers;
    EXPECT_EQ(labels.lastLayer, c.last) << c.f << " layer " << c.layer << " of " << c.layers;
  }
  engine::ScopedLogCapture capture;
  // Zero layers would be a division by zero; the result is X0 and one logged error.
  LayerLabels none = LayerLabelTexts(1.0f, 1, 0);
  EXPECT_EQ(none.curLayer, "X0");
  EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace brick
