// The random player: its choices follow its seed alone, and the bot with random play works the
// store, the settings screen and the advertisements through its taps.
#include "autoplay/random_play.h"
#include "autoplay/headless_game.h"

#include "autoplay/autoplay_bot.h"
#include "autoplay/autoplay_command.h"

#include "data/fresh_save.h"
#include "data/global.h"
#include "data/player_saver.h"
#include "data/setting_saver.h"
#include "game/game_session.h"
#include "services/ui_mgr.h"

#include "platform/resources/resources.h"
#include "platform/sdk/local_ad_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace brick::autoplay {
namespace {

using GameSaveData::PlayerSaver;
using GameSaveData::SettingSaver;

constexpr float kDt = 1.0f / 60.0f;
constexpr long kFrameLimit = 60 * 300;

// Every kind of choice the player makes, a few hundred times, as one list of numbers.
std::vector<int> Choices(RandomPlay& player) {
  std::vector<int> seen;
  for (int i = 0; i < 50; ++i) {
    player.BeginRun();
    for (int frame = 0; frame < 6; ++frame) {
      bool watches = player.Watches(0.1f);
      seen.push_back(watches ? 2 : player.BlindHold() ? 1 : 0);
    }
    seen.push_back(player.Chance(0.5f));
    seen.push_back(player.Count(4));
    seen.push_back(player.PickSwitch());
    seen.push_back(static_cast<int>(player.PickStoreTap(2)));
    seen.push_back(static_cast<int>(player.AdCloseTime() * 100.0f));
  }
  return seen;
}

TEST(RandomPlay, TheSameSeedMakesTheSameChoicesAndAnotherSeedOthers) {
  RandomPlay first(42), again(42), other(43);
  std::vector<int> choices = Choices(first);
  EXPECT_EQ(choices, Choices(again));
  EXPECT_NE(choices, Choices(other));
}

TEST(RandomPlay, ChoicesStayInTheirRanges) {
  RandomPlay player(7);
  bool sawEveryCount[5] = {};
  bool sawEveryTap[4] = {};
  for (int i = 0; i < 400; ++i) {
    EXPECT_FALSE(player.Chance(0.0f));
    EXPECT_TRUE(player.Chance(1.0f));
    int count = player.Count(4);
    ASSERT_GE(count, 1);
    ASSERT_LE(count, 4);
    sawEveryCount[count] = true;
    EXPECT_EQ(player.Count(0), 1);
    int pick = player.PickSwitch();
    EXPECT_TRUE(pick == 0 || pick == 1);
    sawEveryTap[static_cast<int>(player.PickStoreTap(1))] = true;
    EXPECT_EQ(player.PickStoreTap(0), StoreTap::Close);
    float close = player.AdCloseTime();
    EXPECT_TRUE(close < 0.0f || close <= player.odds().closeAdBefore) << close;
  }
  EXPECT_TRUE(sawEveryCount[1] && sawEveryCount[2] && sawEveryCount[3] && sawEveryCount[4]);
  // Every tap but Close comes up while taps are left.
  EXPECT_TRUE(sawEveryTap[0] && sawEveryTap[1] && sawEveryTap[2]);
  EXPECT_FALSE(sawEveryTap[static_cast<int>(StoreTap::Close)]);
}

TEST(RandomPlay, AttentionDecidesHowOftenThePlayerWatchesTheCourse) {
  struct Case {
    float attention;
    bool watchesAlways, blindAlways;
  };
  for (Case c : {Case{1.0f, true, false}, Case{0.0f, false, true}, Case{0.5f, false, false}}) {
    RandomPlayOdds odds;
    odds.attentionLow = odds.attentionHigh = c.attention;
    RandomPlay player(3, odds);
    player.BeginRun();
    int watched = 0, held = 0;
    const int frames = 3000;
    for (int frame = 0; frame < frames; ++frame) {
      if (player.Watches(kDt)) {
        ++watched;
      } else if (player.BlindHold()) {
        ++held;
      }
    }
    SCOPED_TRACE(c.attention);
    if (c.watchesAlways) {
      EXPECT_EQ(watched, frames);
    } else if (c.blindAlways) {
      EXPECT_EQ(watched, 0);
      // Blind, it holds about half the time, in stretches.
      EXPECT_GT(held, frames / 4);
      EXPECT_LT(held, frames * 3 / 4);
    } else {
      EXPECT_GT(watched, frames / 4);
      EXPECT_LT(watched, frames * 3 / 4);
    }
  }
}

// The bot with random play on the game, in a headless session with the progress in memory.
class RandomPlayBot : public HeadlessGame {
 protected:
  static int OwnedItems() {
    return Global::Instance().OwnSkinCount() + Global::Instance().OwnBrickCount();
  }
};

TEST_F(RandomPlayBot, VisitsTheStoreAndTheSettingsAndReportsWhatItWonAndSwitched) {
  PlayerSaver::SetCoin(100000);  // every coin draw is affordable
  BotSettings settings;
  settings.randomPlay = 11;
  settings.randomOdds.storeVisit = 1.0f;
  settings.randomOdds.settingsVisit = 1.0f;
  settings.randomOdds.storeTapsAtMost = 6;
  AutoplayBot bot(settings);
  const int ownedBefore = OwnedItems();
  int draws = 0;
  for (int i = 0; i < 3; ++i) {
    std::optional<RunRecord> run = PlayRun(*session_, bot, kDt, kFrameLimit);
    ASSERT_TRUE(run) << "run " << i;
    draws += run->storeDraws;
    // Every visit flips at least one switch, and each tap flips one.
    EXPECT_GE(run->settingChanges, 1) << "run " << i;
    EXPECT_LE(run->settingChanges, settings.randomOdds.switchTapsAtMost) << "run " << i;
    // Both screens were closed again before the start tap.
    EXPECT_FALSE(UIMgr::Instance().HasUI("StoreUI"));
    EXPECT_FALSE(UIMgr::Instance().HasUI("SettingUI"));
  }
  EXPECT_GT(draws, 0);
  EXPECT_EQ(draws, OwnedItems() - ownedBefore);
}

// A losing player that always takes the resume advertisement, and closes it early or not.
struct AdCase {
  float closeAdEarly;
  int resumes;
  double adSeconds;  // the longest the advertisement stayed up: at most (closed early) or at
                     // least (watched out)
};

void PrintTo(const AdCase& c, std::ostream* os) {
  *os << (c.closeAdEarly > 0.0f ? "closed early" : "watched out");
}

class RandomPlayAds : public RandomPlayBot, public ::testing::WithParamInterface<AdCase> {};

TEST_P(RandomPlayAds, ResumeTheLossOnlyWhenTheAdvertisementRunsOut) {
  const AdCase c = GetParam();
  BotSettings settings;
  settings.randomPlay = 5;
  settings.runTimeLimit = 60.0;
  settings.randomOdds.storeVisit = 0.0f;
  settings.randomOdds.settingsVisit = 0.0f;
  settings.randomOdds.attentionLow = settings.randomOdds.attentionHigh = 0.0f;  // plays blind
  settings.randomOdds.resume = 1.0f;
  settings.randomOdds.resumesAtMost = 1;
  settings.randomOdds.closeAdEarly = c.closeAdEarly;
  settings.randomOdds.closeAdBefore = 0.5f;
  AutoplayBot bot(settings);
  double adSeconds = 0.0, longestAd = 0.0;
  auto step = [&](GameSession& session, float dt) {
    session.Step(dt);
    adSeconds = session.ads().overlay().open() ? adSeconds + dt : 0.0;
    longestAd = std::max(longestAd, adSeconds);
  };
  std::optional<RunRecord> run = PlayRun(*session_, bot, kDt, kFrameLimit, step);
  ASSERT_TRUE(run);
  ASSERT_FALSE(run->timedOut);
  // This seed's blind player loses once; resumed, it may still win the run.
  EXPECT_EQ(run->revives, c.resumes);
  if (c.resumes == 0) {
    EXPECT_FALSE(run->won) << "this seed's blind player should lose";
  }
  EXPECT_GT(longestAd, 0.0);  // the advertisement was shown
  if (c.closeAdEarly > 0.0f) {
    EXPECT_LE(longestAd, c.adSeconds);
  } else {
    EXPECT_GE(longestAd, c.adSeconds);
  }
}

INSTANTIATE_TEST_SUITE_P(CloseEarlyOrNot, RandomPlayAds,
                         ::testing::Values(AdCase{0.0f, 1,
                                                  engine::LocalAdSdkSettings{}.rewardedSeconds},
                                           AdCase{1.0f, 0, 0.6}));

TEST_F(RandomPlayBot, RunsModePlaysEveryRunWhateverItsResult) {
  AutoplayOptions options;
  options.runs = 4;
  options.triesPerLevel = 1;  // without runs, the first loss would end the autoplay
  options.json = true;
  options.randomPlay = 3;
  std::ostringstream out, err;
  EXPECT_EQ(RunAutoplay(*session_, options, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  int played = 0, lost = 0;
  for (std::string line; std::getline(lines, line); ++played)
    lost += line.find(R"("result":"lost")") != std::string::npos;
  EXPECT_EQ(played, 4) << out.str();
  EXPECT_GE(lost, 1) << "this seed's player should lose a run\n" << out.str();
}

}  // namespace
}  // namespace brick::autoplay
