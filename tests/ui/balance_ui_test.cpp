/*
 * Plays runs to their end in a ScreenWorld and checks the result screen that follows: its texts,
 * coins, score, analytics, advertisements and entrance. A win is paid and saved at the finish,
 * before the screen opens, and the screen only counts the coins in afterwards; a completed
 * advertisement then adds to a win's payout or resumes a lost run. Confirming closes the screen,
 * builds the level of the saved number and may draw a full-screen advertisement. Advertisement
 * events are raised by hand through Deliver, and time passes only in frames the tests ask for.
 */
#include "ui/balance_ui.h"

#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "platform/log/log.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "player/player.h"
#include "ui/confetti.h"
#include "ui/game_ui.h"
#include "ui/screen_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;
using testing::ScreenWorld;
using testing::ScriptedRandom;
using Lines = std::vector<std::string>;

// Passed to EndRun as the layer reached; 0 there means a loss.
constexpr int kTopLayer = ScreenWorld::kTowerLayers;
// Frames of ScreenWorld::kFrame up to the payout text, counting the frame the screen starts in.
constexpr int kCoinTextFrames = 15;

class BalanceUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Round starting values that the expected numbers build on: a win pays 100, so 20 becomes 120,
    // and a run of 12 bricks takes the score from 1000 to 1012.
    PlayerSaver::SetCoin(20);
    PlayerSaver::SetScore(1000);
    world_.Start();
    // Drops what starting the world logged, so a test can compare the whole list with its own
    // run's lines.
    world_.analytics().lines.clear();
  }

  // The screen must be open: the pointer is dereferenced unchecked.
  BalanceUI& Result() { return *world_.Screen<BalanceUI>("BalanceUI"); }
  // A missing text comes back as a message naming the path, so the comparison fails readably
  // instead of crashing on null.
  std::string Text(std::string_view path) {
    engine::Text* text = world_.TextAt("BalanceUI", path);
    return text ? text->text : "<no text at " + std::string(path) + ">";
  }
  std::string HudCoins() { return world_.Hud().coinTxt->text; }
  bool Shown(std::string_view path) {
    // Takes the parents into account: an active object under a hidden parent counts as not shown.
    return world_.Screen<BalanceUI>("BalanceUI")->gameObject().FindChild(path)->activeInHierarchy();
  }
  // Plays the treble advertisement to its reward and its close.
  void WatchTrebleAd() {
    ASSERT_TRUE(world_.Click("BalanceUI", "OnAdClick"));
    engine::ScriptedRewardedAd& ad = world_.TrebleAd();
    ASSERT_EQ(ad.showCount(), 1);
    // Opening, reward and close are delivered one at a time, in the order a watched advertisement
    // raises them. The order matters after a loss, where the reward alone changes nothing and the
    // close resumes the run.
    world_.Deliver([&] { ad.RaiseOpening(); });
    world_.Deliver([&] { ad.RaiseUserEarnedReward(1.0, "coins"); });
    world_.Deliver([&] { ad.RaiseClosed(); });
  }

  engine::ScopedLogCapture log_;
  ScreenWorld world_;
};

TEST_F(BalanceUITest, WinAtTheTopOfAFiveLayerTowerPaysAtOnceAndCountsTheCoinsIn) {
  world_.EndRun(kTopLayer, 12);

  EXPECT_EQ(PlayerSaver::GetCoin(), 120) << "the payout was banked at the finish";
  EXPECT_EQ(PlayerSaver::GetScore(), 1012);
  EXPECT_EQ(Text("Panel/Title"), "VICTORY");
  EXPECT_EQ(Text("Panel/TitleShadow"), "VICTORY");
  EXPECT_EQ(Text("Panel/AdButton/Face/Label"), "X3");
  EXPECT_EQ(Text("Panel/Fraction"), "1+1");
  EXPECT_EQ(Text("Panel/Reward/Amount"), "50");
  EXPECT_EQ(Text("Panel/Scores/Total"), "1012");
  EXPECT_EQ(Text("Panel/Scores/Level"), "12");
  EXPECT_TRUE(Shown("Panel/Reward"));
  EXPECT_TRUE(Shown("Panel/Fraction"));
  EXPECT_EQ(world_.PlayingClips(), Lines{"win"});
  EXPECT_EQ(world_.analytics().lines, (Lines{"completed 1", "event Level1 Value=1"}));

  // EndRun has already run the screen's first frame. With 13 more the total is 14, one short of
  // the step, so the old texts must still stand; the next frame is the fifteenth.
  world_.Frames(kCoinTextFrames - 2);
  EXPECT_EQ(Text("Panel/Reward/Amount"), "50");
  // The coins shown lag behind the saved ones: 120 is already banked while the HUD still reads 20.
  EXPECT_EQ(HudCoins(), "20");
  world_.Frame();
  EXPECT_EQ(Text("Panel/Reward/Amount"), "100") << "0.3 s after opening";
  EXPECT_EQ(HudCoins(), "120");

  world_.Silence();
  WatchTrebleAd();
  // The advertisement adds three times the payout to what was already paid: 120 + 300 = 420
  // banked, and 100 + 300 = 400 on the panel.
  EXPECT_EQ(PlayerSaver::GetCoin(), 420);
  EXPECT_EQ(Text("Panel/Reward/Amount"), "400");
  EXPECT_EQ(HudCoins(), "420");
  EXPECT_FALSE(Result().adBtn->interactable);
  EXPECT_EQ(PlayerSaver::GetAdBalanceAward(), 1);
  EXPECT_EQ(world_.analytics().lines.back(), "event X3AD1 Value=X3AD1");
  EXPECT_TRUE(world_.IsOpen("BalanceUI")) << "a win stays on the result";
}

TEST_F(BalanceUITest, TheRewardIsEarnedOncePerScreen) {
  // Starting from 4 shows that the number in the event is the saved count after this award, 5, and
  // not a count kept by the screen.
  PlayerSaver::SetAdBalanceAward(4);
  world_.EndRun(kTopLayer, 0);
  WatchTrebleAd();
  ASSERT_EQ(PlayerSaver::GetCoin(), 420);
  EXPECT_EQ(world_.analytics().lines.back(), "event X3AD5 Value=X3AD5");

  // The disabled button shows nothing more; a stray second reward pays nothing more.
  world_.LoadAds();
  world_.Click("BalanceUI", "OnAdClick");
  EXPECT_EQ(world_.TrebleAd().showCount(), 0);
  // Called directly, past the disabled button, so it is the screen itself that must remember the
  // reward was given.
  Result().OnAdCompleted();
  EXPECT_EQ(PlayerSaver::GetCoin(), 420);
  EXPECT_EQ(PlayerSaver::GetAdBalanceAward(), 5);
}

TEST_F(BalanceUITest, AnAdvertisementBeforeTheCoinTextStepLeavesTheTrebledTotalShown) {
  world_.EndRun(kTopLayer, 0);
  WatchTrebleAd();
  // Runs past the moment when the coin text step would write the plain payout of 100 over the 400.
  world_.Frames(kCoinTextFrames);
  EXPECT_EQ(Text("Panel/Reward/Amount"), "400");
  EXPECT_EQ(HudCoins(), "420");
}

TEST_F(BalanceUITest, AnAdvertisementClosedEarlyNotReadyOrFailingPaysNothingAndKeepsTheButton) {
  world_.EndRun(kTopLayer, 0);
  world_.Frames(kCoinTextFrames);
  ASSERT_TRUE(world_.Click("BalanceUI", "OnAdClick"));
  // Taken before the close, because after it TrebleAd returns the advertisement that is being
  // loaded next.
  engine::ScriptedRewardedAd& closedEarly = world_.TrebleAd();
  world_.Deliver([&] { closedEarly.RaiseOpening(); });
  world_.Deliver([&] { closedEarly.RaiseClosed(); });
  // The close started a new load: asking again before it ends shows nothing.
  engine::ScriptedRewardedAd& loading = world_.TrebleAd();
  // The click below is still accepted while this one loads; it just has nothing to show.
  ASSERT_FALSE(loading.IsLoaded());
  ASSERT_TRUE(world_.Click("BalanceUI", "OnAdClick"));
  EXPECT_EQ(loading.showCount(), 0);
  world_.LoadAds();
  ASSERT_TRUE(world_.Click("BalanceUI", "OnAdClick"));
  engine::ScriptedRewardedAd& failing = world_.TrebleAd();
  EXPECT_EQ(failing.showCount(), 1);
  world_.Deliver([&] { failing.RaiseFailedToShow("no fill"); });

  // Only the win's own payout is there, 20 + 100, after an early close, a click during loading and
  // a failure to show.
  EXPECT_EQ(PlayerSaver::GetCoin(), 120);
  EXPECT_EQ(Text("Panel/Reward/Amount"), "100");
  EXPECT_TRUE(Result().adBtn->interactable);
  EXPECT_EQ(PlayerSaver::GetAdBalanceAward(), 0);
}

TEST_F(BalanceUITest, LossShowsFailPaysNothingAndStillAddsTheScore) {
  world_.EndRun(0, 7);

  EXPECT_EQ(Text("Panel/Title"), "FAIL");
  EXPECT_EQ(Text("Panel/TitleShadow"), "FAIL");
  engine::Text* label = world_.TextAt("BalanceUI", "Panel/AdButton/Face/Label");
  EXPECT_EQ(label->text, "Resurrection");
  // The longer label has its own font size, set by the screen along with the text.
  EXPECT_EQ(label->fontSize, 30);
  EXPECT_FALSE(Shown("Panel/Reward"));
  EXPECT_FALSE(Shown("Panel/Fraction"));
  EXPECT_EQ(PlayerSaver::GetCoin(), 20);
  EXPECT_EQ(PlayerSaver::GetScore(), 1007);
  EXPECT_EQ(Text("Panel/Scores/Total"), "1007");
  EXPECT_EQ(Text("Panel/Scores/Level"), "7");
  EXPECT_TRUE(world_.PlayingClips().empty()) << "no win sound";
  EXPECT_EQ(world_.analytics().lines, Lines{"failed 1"});

  // Runs past the time of a win's coin step, to show that a loss has no such step waiting.
  world_.Frames(kCoinTextFrames);
  EXPECT_EQ(PlayerSaver::GetCoin(), 20);
  EXPECT_EQ(HudCoins(), "20");
}

TEST_F(BalanceUITest, ACompletedAdvertisementAfterALossResumesTheSameRunWhenItCloses) {
  world_.EndRun(0, 7);
  // The level and runner are remembered so that the resumed run can be compared by identity: a
  // rebuilt level with equal values would not pass.
  engine::GameObject* level = world_.game().levelObj.get();
  Player* runner = Player::InPlay(world_.game());
  ASSERT_TRUE(world_.Click("BalanceUI", "OnAdClick"));
  engine::ScriptedRewardedAd& ad = world_.TrebleAd();
  world_.Deliver([&] { ad.RaiseOpening(); });
  world_.Deliver([&] { ad.RaiseUserEarnedReward(1.0, "coins"); });
  // Earned, but the advertisement still covers the game: the run waits for it.
  EXPECT_EQ(world_.OpenScreens(), (Lines{"GameUI", "BalanceUI"}));
  EXPECT_TRUE(world_.game().isOver);
  EXPECT_EQ(runner->blockCount, 0);
  // The close is what pops the result, clears isOver and gives the runner bricks again.
  world_.Deliver([&] { ad.RaiseClosed(); });

  EXPECT_EQ(world_.OpenScreens(), Lines{"GameUI"});
  EXPECT_FALSE(world_.game().isOver);
  EXPECT_FALSE(world_.game().isWin);
  EXPECT_EQ(world_.game().levelObj.get(), level) << "the same level";
  EXPECT_EQ(world_.game().player.get(), runner) << "the same runner";
  EXPECT_GT(runner->blockCount, 0) << "revived with bricks";
  EXPECT_EQ(PlayerSaver::GetCoin(), 20);
  EXPECT_EQ(PlayerSaver::GetAdBalanceAward(), 0) << "only trebled payouts count";
  EXPECT_EQ(PlayerSaver::GetLevelId(), 1);
}

TEST_F(BalanceUITest, TheSavedScoreCountsAResumedRunsBricksOnce) {
  world_.EndRun(0, 7);
  EXPECT_EQ(PlayerSaver::GetScore(), 1007);
  WatchTrebleAd();
  // Three more bricks after the resume, then the finish.
  GameMgr& game = world_.game();
  // The run's score carries on from the 7 it had at the loss, so 10 is the total for the whole run
  // and not a fresh count.
  game.player->score = 10;
  game.isOver = true;
  game.runFlower = 1;
  Player::InPlay(game)->SaveWin(game);
  UIMgr::Instance().Push("BalanceUI");
  world_.Frame();
  // Only the 3 bricks gained since the loss are added: 1000 + 7 + 3. Adding the whole run's score
  // again would give 1017.
  EXPECT_EQ(PlayerSaver::GetScore(), 1010);
  EXPECT_EQ(Text("Panel/Scores/Total"), "1010");
  EXPECT_EQ(Text("Panel/Scores/Level"), "10") << "the run's score is still the whole run's";
}

// One way of ending a run and the level number expected after confirming. The name also becomes
// part of the test's name, so GoogleTest requires it to be unique and made of letters, digits and
// underscores.
struct ConfirmCase {
  const char* name;
  int layer;  // 0: a loss
  int levelBuilt;
};

// GoogleTest finds this overload through the type's namespace and prints the name in place of the
// struct's raw bytes.
void PrintTo(const ConfirmCase& c, std::ostream* os) {
  *os << c.name;
}

class BalanceUIConfirmTest : public BalanceUITest,
                             public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(BalanceUIConfirmTest, ConfirmClosesTheResultAndBuildsTheLevelOfTheSavedNumber) {
  world_.EndRun(GetParam().layer, 3);
  engine::GameObject* oldLevel = world_.game().levelObj.get();
  // Clears the lines logged by the end of the run, so that only the new level's "begin" is left to
  // compare.
  world_.analytics().lines.clear();
  world_.Silence();

  ASSERT_TRUE(world_.Click("BalanceUI", "OnOkClick"));
  EXPECT_EQ(world_.PlayingClips(), Lines{"click"});
  EXPECT_EQ(world_.analytics().lines, Lines{"begin " + std::to_string(GetParam().levelBuilt)});
  world_.Frame();
  EXPECT_EQ(world_.OpenScreens(), (Lines{"GameUI", "StartUI"}));
  EXPECT_NE(world_.game().levelObj.get(), oldLevel);
  EXPECT_FALSE(world_.game().isOver);
  // A win has moved the saved level from 1 to 2, while a loss leaves it at 1 and the same number
  // is built again.
  EXPECT_EQ(PlayerSaver::GetLevelId(), GetParam().levelBuilt);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, BalanceUIConfirmTest,
                         ::testing::Values(ConfirmCase{"AfterAWinTheNextLevel", kTopLayer, 2},
                                           ConfirmCase{"AfterALossTheSameLevel", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BalanceUITest, ConfirmingBeforeTheCoinTextStepDropsTheStep) {
  world_.EndRun(kTopLayer, 0);
  world_.Frame();
  world_.Click("BalanceUI", "OnOkClick");
  // The step belonged to the closed screen: running past its time must not reach it.
  world_.Frames(kCoinTextFrames);
  EXPECT_EQ(world_.OpenScreens(), (Lines{"GameUI", "StartUI"}));
  // Leaving early costs nothing, since the payout was saved at the finish and the dropped step
  // only changes texts.
  EXPECT_EQ(PlayerSaver::GetCoin(), 120);
}

// The word is the raw 32-bit value that the scripted generator turns into a draw; shown says
// whether that draw must bring up the advertisement.
struct DrawCase {
  const char* name;
  uint32_t word;
  bool shown;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
  *os << c.name;
}

class BalanceUIDrawTest : public BalanceUITest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(BalanceUIDrawTest, AFullScreenAdvertisementFollowsDrawsUpTo045) {
  world_.EndRun(kTopLayer, 0);
  // Installed after the run has ended, so the scripted word is there for the draw made on
  // confirming and is not used up by the run.
  world_.scene().SetRandom(
      std::make_unique<ScriptedRandom>(std::vector<uint32_t>{GetParam().word}));
  // Held from before the click, so the show count is read from the advertisement that was ready at
  // that moment.
  engine::ScriptedInterstitialAd& interstitial = world_.Interstitial();
  ASSERT_TRUE(interstitial.IsLoaded());

  world_.Click("BalanceUI", "OnOkClick");
  EXPECT_EQ(interstitial.showCount(), GetParam().shown ? 1 : 0);
}

// The limit is inclusive: the largest draw not above 0.45 still shows the advertisement, and the
// smallest one above it does not. The end words check that the extremes fall on the expected
// sides.
INSTANTIATE_TEST_SUITE_P(
    Draws, BalanceUIDrawTest,
    ::testing::Values(DrawCase{"Zero", 0u, true},
                      DrawCase{"Largest045OrBelow", ScriptedRandom::WordNear(0.45f, false), true},
                      DrawCase{"SmallestAbove045", ScriptedRandom::WordNear(0.45f, true), false},
                      DrawCase{"Point46", ScriptedRandom::WordNear(0.46f, false), false},
                      DrawCase{"One", 0xFFFFFFFFu, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel's entrance, as the player sees it frame by frame.
class BalanceUIEntranceTest : public BalanceUITest {
 protected:
  // Ends the run as the runner does, without running the frame the screen starts in.
  void PushResult(bool won, int score) {
    ASSERT_TRUE(world_.Click("StartUI", "OnTapStartClick"));
    world_.Frame();
    GameMgr& g = world_.game();
    g.isOver = true;
    g.isWin = won;
    g.runFlower = won ? kTopLayer : 0;
    g.player->score = score;
    // Must come before the Push: the win is saved by the runner, and the screen reads the saved
    // totals.
    if (won) Player::InPlay(g)->SaveWin(g);
    ASSERT_TRUE(UIMgr::Instance().Push("BalanceUI"));
  }
  // The panel is hidden by a scale of zero, so a value above zero means it has begun to enter.
  float PanelScale() { return Result().panel->transform().localScale().x; }
  float DimAlpha() { return Result().dim->color[3]; }
  // Frames until the panel shows at all; checks that what it shows then is this run's.
  float SecondsUntilThePanelShows() {
    float seconds = 0.0f;
    // The limit of 5 seconds ends the loop if the panel never appears; the caller's check on the
    // returned time then fails. Until then the dimming must stay fully transparent as well.
    while (PanelScale() <= 0.0f && seconds < 5.0f) {
      EXPECT_EQ(DimAlpha(), 0.0f);
      world_.Frame();
      seconds += ScreenWorld::kFrame;
    }
    return seconds;
  }
};

TEST_F(BalanceUIEntranceTest, AfterAWinThePanelWaitsForTheChestThenEntersAndCountsThePayoutIn) {
  PushResult(true, 12);
  EXPECT_EQ(PanelScale(), 0.0f) << "the frame of the push would show the template's placeholders";
  EXPECT_EQ(DimAlpha(), 0.0f);
  const float waited = SecondsUntilThePanelShows();
  // The waited time is a sum of float frame steps, so it may fall slightly short of the delay;
  // above it, two frames of slack are allowed.
  EXPECT_GE(waited, Result().winEntranceDelay - 0.001f);
  EXPECT_LE(waited, Result().winEntranceDelay + 2 * ScreenWorld::kFrame);
  EXPECT_EQ(Text("Panel/Title"), "VICTORY");
  EXPECT_EQ(Text("Panel/Scores/Total"), "1012");
  EXPECT_EQ(Text("Panel/Scores/Level"), "12");
  EXPECT_GT(Result().confetti->falling(), 0u);

  // The cast rounds down, so one more frame makes sure the entrance has run its full length.
  world_.Frames(static_cast<int>(Result().entranceSeconds / ScreenWorld::kFrame) + 1);
  ASSERT_TRUE(Result().entered());
  EXPECT_FLOAT_EQ(PanelScale(), 1.0f);
  EXPECT_GT(DimAlpha(), 0.0f);
  // The count runs up from below the payout to exactly it; the coins were banked long before.
  std::vector<int> counted;
  // Takes the amount once a frame for slightly longer than the count lasts, with a last reading
  // after the loop. Repeated values are fine, since is_sorted only demands that the amount never
  // drops.
  for (float t = 0.0f; t < Result().countUpSeconds + 0.1f; t += ScreenWorld::kFrame) {
    counted.push_back(std::stoi(Text("Panel/Reward/Amount")));
    EXPECT_EQ(PlayerSaver::GetCoin(), 120);
    world_.Frame();
  }
  counted.push_back(std::stoi(Text("Panel/Reward/Amount")));
  EXPECT_LT(counted.front(), 50);
  EXPECT_TRUE(std::is_sorted(counted.begin(), counted.end()));
  EXPECT_EQ(counted.back(), 100);
  EXPECT_EQ(HudCoins(), "120");
}

TEST_F(BalanceUIEntranceTest, TheConfettiFallsInFrontOfThePanelAndEnds) {
  PushResult(true, 0);
  SecondsUntilThePanelShows();
  engine::GameObject& screen = Result().gameObject();
  // Index of a direct child by name. Later siblings are drawn over earlier ones, so a larger index
  // means further in front; a missing child gives -1.
  auto order = [&](const char* name) {
    const auto& children = screen.children();
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i]->name() == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GT(order("Confetti"), order("Panel")) << "drawn after the panel, so in front of it";
  world_.Frames(static_cast<int>(Result().confetti->seconds / ScreenWorld::kFrame) + 2);
  EXPECT_EQ(Result().confetti->falling(), 0u);
}

TEST_F(BalanceUIEntranceTest, AfterALossThePanelEntersSoonerWithNoConfettiAndNoCount) {
  PushResult(false, 3);
  const float waited = SecondsUntilThePanelShows();
  EXPECT_GE(waited, Result().lossEntranceDelay - 0.001f);
  // The loss wait is compared with the win's delay, so the two settings may be tuned as long as a
  // loss stays the quicker.
  EXPECT_LT(waited, Result().winEntranceDelay);
  EXPECT_EQ(Text("Panel/Title"), "FAIL");
  world_.Frames(100);
  EXPECT_EQ(Result().confetti->falling(), 0u);
  EXPECT_TRUE(Result().entered());
}

TEST_F(BalanceUIEntranceTest, ATrebledPayoutDuringTheCountKeepsItsTotal) {
  PushResult(true, 0);
  SecondsUntilThePanelShows();
  // The extra frames carry the screen past its entrance and into the count, so the advertisement
  // interrupts a count that is under way.
  world_.Frames(static_cast<int>(Result().entranceSeconds / ScreenWorld::kFrame) + 3);
  ASSERT_TRUE(Result().entered());
  WatchTrebleAd();
  // Long enough for the interrupted count to have finished. Had it kept writing, the text would
  // end at 100.
  world_.Frames(static_cast<int>(Result().countUpSeconds / ScreenWorld::kFrame) + 2);
  EXPECT_EQ(Text("Panel/Reward/Amount"), "400");
}

// Checks the helper that the draw tests lean on: its two words must straddle 0.45 as closely as
// floats allow.
TEST(ScriptedRandomTest, WordsLandEitherSideOf045) {
  ScriptedRandom random(
      {ScriptedRandom::WordNear(0.45f, false), ScriptedRandom::WordNear(0.45f, true)});
  float below = random.Value();
  float above = random.Value();
  EXPECT_LE(below, 0.45f);
  EXPECT_GT(above, 0.45f);
  // Neighbouring floats just above 0.45 are about 3e-8 apart, so this leaves room for only a few
  // steps between the two draws.
  EXPECT_LT(above - below, 1e-7f);
}

}  // namespace
}  // namespace brick
