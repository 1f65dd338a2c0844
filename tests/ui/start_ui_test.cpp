#include "ui/start_ui.h"

#include "data/economy.h"
#include "data/global.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "platform/log/log.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "ui/game_ui.h"
#include "ui/screen_world.h"
#include "ui/util.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;
using testing::ScreenWorld;
using Lines = std::vector<std::string>;

class StartUITest : public ::testing::Test {
 protected:
  StartUI& Start() { return *world_.Screen<StartUI>("StartUI"); }

  engine::ScopedLogCapture log_;
  ScreenWorld world_;
};

TEST_F(StartUITest, OpensOnBothUpgradeLevelsAndPrices) {
  PlayerSaver::SetCoinLevel(3);
  PlayerSaver::SetBalanceLevel(12);
  world_.Start();
  EXPECT_EQ(Start().coinLevel->text, "LV.3");
  EXPECT_EQ(Start().coinLevelTake->text, Util::ShortNum(LevelUpTakeCoin(3)));
  EXPECT_EQ(Start().balanceLevel->text, "LV.12");
  EXPECT_EQ(Start().balanceLevelTake->text, Util::ShortNum(LevelUpTakeCoin(12)));
}

TEST_F(StartUITest, TapToStartClosesOnlyTheStartScreenAndStartsTheRun) {
  world_.Start();
  ASSERT_FALSE(world_.game().isStart);
  ASSERT_TRUE(world_.Click("StartUI", "OnTapStartClick"));
  EXPECT_TRUE(world_.game().isStart);
  EXPECT_EQ(world_.OpenScreens(), Lines{"GameUI"});
  EXPECT_TRUE(log_->Has(engine::LogLevel::Info, "StartUI Tap Down ..."));
  EXPECT_EQ(world_.PlayingClips(), Lines{"click"});
}

TEST_F(StartUITest, SettingsAndStoreOpenOverTheStartScreen) {
  world_.Start();
  for (const char* handler : {"OnSettingClick", "OnStoreClick"}) {
    ASSERT_TRUE(world_.Click("StartUI", handler));
    EXPECT_EQ(world_.PlayingClips(), Lines{"click"}) << handler;
    world_.Silence();
  }
  EXPECT_EQ(world_.OpenScreens(), (Lines{"GameUI", "StartUI", "SettingUI", "StoreUI"}));
}

struct UpgradeCase {
  const char* name;
  const char* handler;
  int (*level)();
  void (*setLevel)(int);
};

void PrintTo(const UpgradeCase& c, std::ostream* os) {
  *os << c.name;
}

class StartUIUpgradeTest : public StartUITest, public ::testing::WithParamInterface<UpgradeCase> {
 protected:
  engine::Text& LevelText() {
    return GetParam().level == &PlayerSaver::GetCoinLevel ? *Start().coinLevel
                                                          : *Start().balanceLevel;
  }
  engine::Text& PriceText() {
    return GetParam().level == &PlayerSaver::GetCoinLevel ? *Start().coinLevelTake
                                                          : *Start().balanceLevelTake;
  }
};

TEST_P(StartUIUpgradeTest, CoinsExactlyThePriceBuyTheNextLevel) {
  GetParam().setLevel(1);
  PlayerSaver::SetCoin(LevelUpTakeCoin(1));
  world_.Start();
  ASSERT_TRUE(world_.Click("StartUI", GetParam().handler));
  EXPECT_EQ(world_.PlayingClips(), Lines{"click"});
  EXPECT_EQ(PlayerSaver::GetCoin(), 0);
  EXPECT_EQ(GetParam().level(), 2);
  EXPECT_EQ(LevelText().text, "LV.2");
  EXPECT_EQ(PriceText().text, Util::ShortNum(LevelUpTakeCoin(2)));
  EXPECT_EQ(world_.Hud().coinTxt->text, "0");
  // The other upgrade is untouched.
  EXPECT_EQ(PlayerSaver::GetCoinLevel() + PlayerSaver::GetBalanceLevel(), 3);
}

TEST_P(StartUIUpgradeTest, OneCoinBelowThePriceBuysNothing) {
  GetParam().setLevel(4);
  int price = LevelUpTakeCoin(4);
  PlayerSaver::SetCoin(price - 1);
  world_.Start();
  std::string shownPrice = PriceText().text;
  ASSERT_TRUE(world_.Click("StartUI", GetParam().handler));
  EXPECT_EQ(world_.PlayingClips(), Lines{"click"});
  EXPECT_EQ(PlayerSaver::GetCoin(), price - 1);
  EXPECT_EQ(GetParam().level(), 4);
  EXPECT_EQ(LevelText().text, "LV.4");
  EXPECT_EQ(PriceText().text, shownPrice);
  EXPECT_EQ(world_.Hud().coinTxt->text, Util::ShortNum(price - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Upgrades, StartUIUpgradeTest,
    ::testing::Values(UpgradeCase{"CoinLevel", "OnCoinLevelCLick", &PlayerSaver::GetCoinLevel,
                                  &PlayerSaver::SetCoinLevel},
                      UpgradeCase{"BalanceLevel", "OnBalanceLevelClick",
                                  &PlayerSaver::GetBalanceLevel, &PlayerSaver::SetBalanceLevel}),
    [](const auto& info) { return std::string(info.param.name); });

struct TipCase {
  const char* name;
  int extraSkins;   // owned beyond the default one
  int extraBricks;  // owned beyond the default one
  int coins;
  bool shown;
};

void PrintTo(const TipCase& c, std::ostream* os) {
  *os << c.name;
}

class StartUITipTest : public StartUITest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(StartUITipTest, TheHintShowsWhenADrawIsAffordableAndSomethingIsLeftToDraw) {
  world_.Start();
  Global& owned = Global::Instance();
  for (int id = 1; id <= GetParam().extraSkins; ++id) owned.BuySkin(id);
  for (int id = 1; id <= GetParam().extraBricks; ++id) owned.BuyBrick(id);
  PlayerSaver::SetCoin(GetParam().coins);
  engine::GameObject& tip = Start().skinTip->gameObject();
  tip.SetActive(!GetParam().shown);

  Start().ShowTip();
  EXPECT_EQ(tip.activeSelf(), GetParam().shown);
}

constexpr int kAll = 23;  // every item beyond the default

INSTANTIATE_TEST_SUITE_P(Hints, StartUITipTest,
                         ::testing::Values(TipCase{"FreshSaveWithTheDrawPrice", 0, 0, 300, true},
                                           TipCase{"FreshSaveOneCoinShort", 0, 0, 299, false},
                                           TipCase{"CheaperBrickDrawAffordable", 4, 0, 300, true},
                                           TipCase{"CheaperSkinDrawAffordable", 0, 4, 300, true},
                                           TipCase{"BothDrawsTooDear", 4, 4, 2299, false},
                                           TipCase{"EverySkinOwned", kAll, 0, 1000000, false},
                                           TipCase{"EveryBrickOwned", 0, kAll, 1000000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brick
