/*
 * Checks the start screen inside a ScreenWorld that also holds the HUD and the other screens.
 * Tests set the saved coins, levels or owned items, start the world or run a frame, and then read
 * the screen's texts, marks and hint. Presses go through the screen's handler names, so the saved
 * data, the HUD, the open screens and the click sound can all be checked afterwards. Values that
 * the screen reads on opening have to be saved before world_.Start(). The two upgrades share their
 * tests through parameters, and so do the hint cases.
 */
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

// Ids 1 to 23 are bought with this bound; id 0 is the default item.
constexpr int kAll = 23;  // every item beyond the default

// The log capture is declared before the world, so it is already listening while the world is
// built.
class StartUITest : public ::testing::Test {
 protected:
  // Looks the screen up on each call and follows the result unchecked, so it may be used only once
  // the world has started and while the start screen is open.
  StartUI& Start() { return *world_.Screen<StartUI>("StartUI"); }

  engine::ScopedLogCapture log_;
  ScreenWorld world_;
};

// Two different levels are used so that swapped labels would show. The expected prices come from
// the same functions as the game's, which ties the test to the wiring and not to the price table.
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

// The settings screen is already open when the store button is pressed, as Click addresses a
// screen by name. Silencing after each press makes sure that the second click is a new one.
TEST_F(StartUITest, SettingsAndStoreOpenOverTheStartScreen) {
  world_.Start();
  for (const char* handler : {"OnSettingClick", "OnStoreClick"}) {
    ASSERT_TRUE(world_.Click("StartUI", handler));
    EXPECT_EQ(world_.PlayingClips(), Lines{"click"}) << handler;
    world_.Silence();
  }
  EXPECT_EQ(world_.OpenScreens(), (Lines{"GameUI", "StartUI", "SettingUI", "StoreUI"}));
}

// The cases share one world and bought skins cannot be returned, so the case that owns every skin
// must stay last.
TEST_F(StartUITest, MarksShowWhatTheCoinsBuyAndChangeNothing) {
  world_.Start();
  Global& owned = Global::Instance();
  auto shown = [](const engine::Ref<engine::GameObject>& mark) { return mark->activeSelf(); };
  struct Case {
    const char* name;
    int coins;
    int coinLevel;
    int extraSkins;  // owned beyond the default; 23 owns them all
    bool coinMark, balanceMark, storeMark;
  };
  // Prices are taken from the game and not written as numbers, so the cases follow a change of the
  // price table as long as an upgrade stays below 300 coins.
  const int upgrade1 = LevelUpTakeCoin(1);
  const int upgrade3 = LevelUpTakeCoin(3);
  ASSERT_LT(upgrade1, 300) << "the cases assume an upgrade is cheaper than a draw";
  // In the third case the coins pay for level 1 while the coin upgrade stands at level 3, so its
  // mark depends on the two prices; the balance upgrade is still at level 1 and stays marked. In
  // the last case a brick draw still costs 300, because just one brick style is owned.
  const Case cases[] = {
      {"nothing affordable", upgrade1 - 1, 1, 0, false, false, false},
      {"both upgrades", upgrade1, 1, 0, true, true, false},
      {"a dearer coin level", upgrade1, 3, 0, upgrade1 >= upgrade3, true, false},
      {"a draw too", 300, 1, 0, true, true, true},
      {"every skin owned, bricks still to win", 300, 1, 23, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int id = 1; id <= c.extraSkins; ++id) owned.BuySkin(id);
    PlayerSaver::SetCoin(c.coins);
    PlayerSaver::SetCoinLevel(c.coinLevel);
    // The marks are brought up to date by a frame, not by the setters.
    world_.Frame();
    EXPECT_EQ(shown(Start().coinLevelMark), c.coinMark);
    EXPECT_EQ(shown(Start().balanceLevelMark), c.balanceMark);
    EXPECT_EQ(shown(Start().storeMark), c.storeMark);
    EXPECT_EQ(PlayerSaver::GetCoin(), c.coins);
  }
  // Every item of both kinds owned: no draw to offer, whatever the coins.
  for (int id = 1; id <= kAll; ++id) owned.BuyBrick(id);
  PlayerSaver::SetCoin(100000);
  world_.Frame();
  EXPECT_FALSE(shown(Start().storeMark));
}

// The list is required to be non-empty first, since the loops below would pass over an empty one
// without checking anything.
TEST_F(StartUITest, TheStoreHidesTheButtonsBelowItAndTheyComeBackWhenItCloses) {
  world_.Start();
  ASSERT_FALSE(Start().hiddenUnderStore.empty());
  ASSERT_TRUE(world_.Click("StartUI", "OnStoreClick"));
  world_.Frame();
  for (const auto& node : Start().hiddenUnderStore)
    EXPECT_FALSE(node->activeSelf()) << node->name();
  UIMgr::Instance().Pop();
  world_.Frame();
  for (const auto& node : Start().hiddenUnderStore) EXPECT_TRUE(node->activeSelf()) << node->name();
  // The settings screen leaves them as they are.
  ASSERT_TRUE(world_.Click("StartUI", "OnSettingClick"));
  world_.Frame();
  for (const auto& node : Start().hiddenUnderStore) EXPECT_TRUE(node->activeSelf()) << node->name();
}

// Plain function pointers let one test body read and set either upgrade. The getter also
// identifies the upgrade: the fixture compares its address to choose the matching texts.
struct UpgradeCase {
  const char* name;
  const char* handler;
  int (*level)();
  void (*setLevel)(int);
};

// gtest finds this overload by argument-dependent lookup and prints the name in place of the raw
// bytes of the struct.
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

// With exactly the price of level 1 saved, the purchase must leave 0 coins, which shows that the
// comparison includes equality. The level sum is 2 for the bought upgrade plus 1 for the other,
// hence 3.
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
  // Copied before the press, so the later comparison shows that the text itself did not change.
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

// Gives the hint cases a readable name in gtest's failure output.
void PrintTo(const TipCase& c, std::ostream* os) {
  *os << c.name;
}

class StartUITipTest : public StartUITest, public ::testing::WithParamInterface<TipCase> {};

// The hint is first put into the opposite state, so ShowTip has to switch it in either direction;
// a call that did nothing would fail every case.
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

// A fresh save owns one item of each kind and pays 300 for a draw. Four extra items of one kind
// make that kind dearer, but the other still costs 300, so the hint shows; with four extra of
// both, 2299 coins are too few. The last two cases expect no hint once one kind is complete,
// however many coins there are.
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
