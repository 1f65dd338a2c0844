/*
 * Follows the ownership record through a player's life: loading, repair, buying, using and
 * reloading. Global keeps the lists and current ids in memory, while PlayerSaver and store() show
 * what was saved, so many tests check both sides. Init must run before ownership means anything,
 * and values meant to be loaded are saved before it. The fixture empties the store and drops the
 * record around each fixture test.
 */
#include "data/global.h"

#include "data/fresh_save.h"
#include "data/player_saver.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace brick {
namespace {

using engine::LogLevel;
using GameSaveData::PlayerSaver;
using Ids = std::vector<int>;

using GlobalTest = FreshSave;

// Creating the instance loads nothing: even the default skin 0 is not owned until Init runs.
TEST_F(GlobalTest, BeforeInitNothingIsOwnedAndBothCurrentIdsAreZero) {
  Global& g = Global::Instance();
  EXPECT_EQ(&g, &Global::Instance());
  EXPECT_EQ(g.OwnSkinCount(), 0);
  EXPECT_EQ(g.OwnBrickCount(), 0);
  EXPECT_EQ(g.curSkin, 0);
  EXPECT_EQ(g.curBrick, 0);
  EXPECT_FALSE(g.IsOwnSkin(0));
}

TEST_F(GlobalTest, FreshInstallOwnsTheDefaultsAndTheFirstDrawCosts300) {
  // Opened before Init so that the two ownership lines it logs are caught.
  engine::ScopedLogCapture capture;
  Global& g = Global::Instance();
  g.Init();
  EXPECT_EQ(g.OwnSkinCount(), 1);
  EXPECT_EQ(g.OwnBrickCount(), 1);
  EXPECT_TRUE(g.IsOwnSkin(0));
  EXPECT_TRUE(g.IsOwnBrick(0));
  EXPECT_EQ(g.curSkin, 0);
  EXPECT_EQ(g.curBrick, 0);
  EXPECT_EQ(Global::DrawCoinTake(g.OwnSkinCount()), 300);
  EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
  EXPECT_TRUE(capture->Has(LogLevel::Info, "拥有皮肤:0"));
  EXPECT_TRUE(capture->Has(LogLevel::Info, "拥有砖块ID:0"));
}

TEST_F(GlobalTest, InitRepairsAnItemInUseThatIsNotOwned) {
  // No skin list is saved, so only the default 0 is owned and 9 cannot stay in use. Bricks do have
  // a list, but 30 is not on it.
  PlayerSaver::SetCurSkin(9);
  PlayerSaver::SetBricks({0, 4});
  PlayerSaver::SetCurBrick(30);
  engine::ScopedLogCapture capture;
  Global& g = Global::Instance();
  g.Init();
  EXPECT_TRUE(capture->Has(LogLevel::Error, "Global 不拥有当前皮肤：9"));
  EXPECT_TRUE(capture->Has(LogLevel::Error, "Global 不拥有当前砖块：30"));
  EXPECT_EQ(g.curSkin, 0);
  EXPECT_EQ(g.curBrick, 0);
  // The repair is written back to the save as well, so the next start finds a valid id.
  EXPECT_EQ(PlayerSaver::GetCurSkin(), 0);
  EXPECT_EQ(PlayerSaver::GetCurBrick(), 0);
  // Only the id in use is reset; the owned bricks 0 and 4 both remain.
  EXPECT_EQ(g.OwnBrickCount(), 2);
}

TEST_F(GlobalTest, InitKeepsAnOwnedItemInUse) {
  PlayerSaver::SetSkins({0, 9});
  PlayerSaver::SetCurSkin(9);
  engine::ScopedLogCapture capture;
  Global::Instance().Init();
  EXPECT_EQ(Global::Instance().curSkin, 9);
  EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
}

TEST_F(GlobalTest, BuyingAddsAtTheEndSavesTheListAndKeepsTheItemInUse) {
  Global& g = Global::Instance();
  g.Init();
  // Buying does not equip: curSkin is still 0 after both purchases. 23 is the highest id accepted,
  // as the refusals of 24 in the next test show.
  EXPECT_TRUE(g.BuySkin(5));
  EXPECT_EQ(store().GetString("Skins", ""), "0|5");
  EXPECT_TRUE(g.BuySkin(23));
  EXPECT_EQ(store().GetString("Skins", ""), "0|5|23");
  EXPECT_EQ(g.curSkin, 0);
  EXPECT_EQ(g.OwnSkinCount(), 3);
  EXPECT_TRUE(g.BuyBrick(7));
  EXPECT_EQ(store().GetString("Bricks", ""), "0|7");
  EXPECT_FALSE(g.IsOwnSkin(7));  // the two kinds are separate
}

TEST_F(GlobalTest, RefusedPurchasesLogAndChangeNothing) {
  struct Case {
    bool skin;
    int id;
    const char* line;
  };
  // One case per way to be refused: already owned, just past the last id, and below zero.
  const Case cases[] = {
      {true, 5, "重复添加皮肤:5"},  {true, 24, "错误皮肤ID:24"},  {true, -1, "错误皮肤ID:-1"},
      {false, 0, "重复添加砖块:0"}, {false, 24, "错误砖块ID:24"}, {false, -1, "错误砖块ID:-1"},
  };
  Global& g = Global::Instance();
  g.Init();
  ASSERT_TRUE(g.BuySkin(5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new capture per case keeps earlier lines out, so the count of one proves that a refusal
    // logs a single line.
    engine::ScopedLogCapture capture;
    EXPECT_FALSE(c.skin ? g.BuySkin(c.id) : g.BuyBrick(c.id));
    EXPECT_TRUE(capture->Has(LogLevel::Error, c.line));
    EXPECT_EQ(capture->lines().size(), 1u);
  }
  EXPECT_EQ(store().GetString("Skins", ""), "0|5");
  // Init leaves a missing list unwritten and a refused purchase saves nothing, so the key never
  // appears.
  EXPECT_FALSE(store().HasKey("Bricks"));
  EXPECT_EQ(g.OwnSkinCount(), 2);
  EXPECT_EQ(g.OwnBrickCount(), 1);
}

TEST_F(GlobalTest, UsingAnOwnedItemSavesItAndAnItemNotOwnedIsRefused) {
  Global& g = Global::Instance();
  g.Init();
  g.BuySkin(3);
  g.BuyBrick(8);
  g.UseSkin(3);
  g.UseBrick(8);
  EXPECT_EQ(g.curSkin, 3);
  EXPECT_EQ(g.curBrick, 8);
  EXPECT_EQ(PlayerSaver::GetCurSkin(), 3);
  EXPECT_EQ(PlayerSaver::GetCurBrick(), 8);

  // Opened after the valid calls, so it holds only what the two refusals log. Both the ids in
  // memory and the saved ones must survive them.
  engine::ScopedLogCapture capture;
  g.UseSkin(7);
  g.UseBrick(9);
  EXPECT_TRUE(capture->Has(LogLevel::Error, "不拥有此皮肤：7"));
  EXPECT_TRUE(capture->Has(LogLevel::Error, "不拥有此皮肤：9"));
  EXPECT_EQ(g.curSkin, 3);
  EXPECT_EQ(g.curBrick, 8);
  EXPECT_EQ(PlayerSaver::GetCurSkin(), 3);
  EXPECT_EQ(PlayerSaver::GetCurBrick(), 8);
}

TEST_F(GlobalTest, ResetInstanceStartsAFreshRecordOverTheSameSave) {
  Global::Instance().Init();
  Global::Instance().BuySkin(4);
  // Drops the record in memory but not the save, which is how a restart is imitated here. The
  // purchase comes back only with the second Init.
  Global::ResetInstance();
  EXPECT_EQ(Global::Instance().OwnSkinCount(), 0);
  Global::Instance().Init();
  EXPECT_TRUE(Global::Instance().IsOwnSkin(4));
}

TEST(GlobalDraw, DrawPriceRisesBy500UpTo5000) {
  struct Case {
    int owned, price;
  };
  // The price is 300 + 500 x (owned - 1), capped at 5000: 10 owned gives 4800, and 11 would give
  // 5300 but gives 5000. Only the top is capped, so 0 owned gives -200. The largest int must reach
  // the cap without the product wrapping.
  const Case cases[] = {{1, 300},   {2, 800},   {3, 1300}, {4, 1800},         {5, 2300},
                        {6, 2800},  {7, 3300},  {8, 3800}, {9, 4300},         {10, 4800},
                        {11, 5000}, {24, 5000}, {0, -200}, {2147483647, 5000}};
  for (const Case& c : cases) EXPECT_EQ(Global::DrawCoinTake(c.owned), c.price) << c.owned;
}

}  // namespace
}  // namespace brick
