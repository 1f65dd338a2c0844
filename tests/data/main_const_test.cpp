/*
 * Checks that two constant tables keep the regular layout that index arithmetic relies on. Skins
 * come in groups of three and scene looks in groups of four, so division gives the group and the
 * remainder the variant. A few fixed entries anchor the patterns to real values.
 */
#include "data/main_const.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace brick {
namespace {

TEST(MainConst, SkinsAreEightCharactersInThreeVariants) {
  EXPECT_EQ(MainConst::SkinNames.size(), 24u);
  EXPECT_EQ(MainConst::SkinNames[0], "xiaoji1");
  EXPECT_EQ(MainConst::SkinNames[5], "xiaogou3");
  EXPECT_EQ(MainConst::SkinNames[9], "sanlunche1");
  EXPECT_EQ(MainConst::SkinNames[14], "shengdanlaoren3");
  EXPECT_EQ(MainConst::SkinNames[23], "qingnian3");
  for (int id = 0; id < MainConst::SkinTotalCount; ++id) {
    std::string_view name = MainConst::SkinNames[id];
    // The last character is the variant, counted from 1: id 5 has remainder 2, so its name ends in
    // 3.
    EXPECT_EQ(name.back(), static_cast<char>('1' + id % 3)) << name;
  }
  EXPECT_EQ(
      std::set<std::string_view>(MainConst::SkinNames.begin(), MainConst::SkinNames.end()).size(),
      24u);
}

TEST(MainConst, SceneLooksAreFiveThemesOfFourVariants) {
  const auto& looks = MainConst::LevelSceneConfigs;
  // Stops the test on a wrong size, before the fixed indexes below could read past the end.
  ASSERT_EQ(looks.size(), 20u);
  EXPECT_EQ(looks[0].pfbName, "chengshi1");
  EXPECT_EQ(looks[0].skyBoxMatIndex, 0);
  EXPECT_EQ(looks[14].pfbName, "xingqiu3");
  EXPECT_EQ(looks[19].pfbName, "yuzhou4");
  EXPECT_EQ(looks[19].skyBoxMatIndex, 3);
  const char* themes[] = {"chengshi", "jianzhu", "shandi", "xingqiu", "yuzhou"};
  for (int i = 0; i < 20; ++i) {
    const LevelSceneConfig& look = looks[i];
    // Colours depend on the variant alone, so each look is compared with the same variant of the
    // first theme: look 14 is theme 3, variant 2, and must match look 2.
    const LevelSceneConfig& first = looks[i % 4];
    EXPECT_EQ(look.pfbName, std::string(themes[i / 4]) + std::to_string(i % 4 + 1));
    EXPECT_EQ(look.skyBoxMatIndex, i % 4);
    EXPECT_EQ(look.groundColor, first.groundColor) << i;
    EXPECT_EQ(look.fogColor, first.fogColor) << i;
    EXPECT_EQ(look.fogDensity, 0.01f);
    EXPECT_EQ(look.groundColor.w, 1.0f);
    EXPECT_EQ(look.fogColor.w, 1.0f);
  }
  // The loop only compares the table with itself, so these lines fix some actual colours.
  EXPECT_EQ(looks[0].groundColor, glm::vec4(0.51f, 0.2f, 1.0f, 1.0f));
  EXPECT_EQ(looks[1].fogColor, glm::vec4(0.5f, 0.81f, 0.96f, 1.0f));
  EXPECT_EQ(looks[2].groundColor, glm::vec4(1.0f, 0.2f, 0.73f, 1.0f));
  EXPECT_EQ(looks[3].fogColor, glm::vec4(0.27f, 0.95f, 0.75f, 1.0f));
}

}  // namespace
}  // namespace brick
