// The bot on the game itself, in a headless session with the saved progress in memory: a whole
// first level, the start tap on a button, the time limit, and the report lines.
#include "autoplay/autoplay_bot.h"
#include "autoplay/autoplay_command.h"
#include "autoplay/headless_game.h"

#include "data/fresh_save.h"
#include "data/player_saver.h"
#include "data/setting_saver.h"
#include "game/game_mgr.h"
#include "game/game_session.h"
#include "services/ui_mgr.h"

#include "platform/resources/resources.h"
#include "platform/scene/scene.h"
#include "platform/sdk/temp_folder.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace brick::autoplay {
namespace {

using GameSaveData::PlayerSaver;

// Passed to PlayRun as the session's time step and used again in the assertions, so a run's
// seconds and frames can be checked against each other.
constexpr float kDt = 1.0f / 60.0f;
// 60 * 300 is 18000 frames, or 300 seconds of game time at kDt. The time-limit test ends after
// about 2 seconds, so there the bot's own limit acts long before this one.
constexpr long kFrameLimit = 60 * 300;

using AutoplayBotTest = HeadlessGame;

TEST_F(AutoplayBotTest, WinsTheFirstLevelOnTheTopLayerAndMovesOnToTheNext) {
  AutoplayBot bot;
  std::optional<RunRecord> run = PlayRun(*session_, bot, kDt, kFrameLimit);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->won);
  EXPECT_FALSE(run->timedOut);
  EXPECT_EQ(run->level, 1);
  EXPECT_EQ(run->levelTemplate, 0);
  EXPECT_GE(run->endFlower, 1);
  // The check above keeps endFlower at 1 or more, so this can't pass as 0 equal to 0 on a run that
  // climbed nothing.
  EXPECT_EQ(run->layer, run->endFlower);
  EXPECT_GT(run->frames, 0);
  // The tolerance covers rounding in the float kDt; it is far smaller than one frame, so a
  // miscount by a single frame would fail.
  EXPECT_NEAR(run->seconds, static_cast<double>(run->frames) * kDt, 1e-3);
  // The record carries the saved balance as it stands after the run.
  EXPECT_EQ(run->coins, PlayerSaver::GetCoin());
  // The next level stands built and waits for its start tap.
  EXPECT_EQ(PlayerSaver::GetLevelId(), 2);
  GameMgr* gm = GameMgr::Instance();
  ASSERT_TRUE(gm);
  EXPECT_TRUE(gm->levelObj);
  EXPECT_FALSE(gm->isStart);
}

TEST_F(AutoplayBotTest, StartsTheRunWithATapOnTheStartButtonWhenOneIsOnScreen) {
  // Our own start button, alone on the canvas: the start screen that is open goes first.
  while (UIMgr::Instance().HasUI("StartUI")) UIMgr::Instance().Pop();
  session_->Step(kDt);
  engine::GameObject* canvas = scene().Find("Canvas");
  ASSERT_TRUE(canvas);
  engine::GameObject* object = scene().CreateObject("TestStart", canvas);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({400, 200});
  rect->SetAnchoredPosition({0, -500});
  object->AddComponent<engine::Image>();
  auto* button = object->AddComponent<engine::Button>();
  button->onClickHandler = "OnTapStartClick";
  int taps = 0;
  // Starting the game here ties isStart to the tap, which also ends the loop below. The listener
  // holds taps by reference, so the button must not be clicked once the test body has returned.
  button->AddListener([&taps] {
    ++taps;
    GameMgr::Instance()->StartGame();
  });

  AutoplayBot bot;
  // The bot acts before the step, so the step plays the frame with the input the bot just gave.
  // The bound of 120 frames, 2 seconds, keeps a bot that never taps from looping forever.
  for (int frame = 0; frame < 120 && !GameMgr::Instance()->isStart; ++frame) {
    bot.Act(*session_, kDt);
    session_->Step(kDt);
  }
  // Checked along with isStart: a start by another route would leave this at 0, and a repeated tap
  // would raise it above 1.
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(GameMgr::Instance()->isStart);
}

TEST_F(AutoplayBotTest, ARunOverTheTimeLimitCountsAsLostAndTheLevelIsBuiltAgain) {
  BotSettings settings;
  settings.runTimeLimit = 2.0;
  AutoplayBot bot(settings);
  std::optional<RunRecord> run = PlayRun(*session_, bot, kDt, kFrameLimit);
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->won);
  EXPECT_TRUE(run->timedOut);
  EXPECT_EQ(run->layer, 0);
  // Time moves in whole frames, so the run may end up to two frames off the limit: between about
  // 1.967 and 2.033 seconds.
  EXPECT_NEAR(run->seconds, 2.0, 2.0 * kDt);
  // A loss leaves the saved level number alone, so the level built again is the first one, waiting
  // for its start tap.
  EXPECT_EQ(PlayerSaver::GetLevelId(), 1);
  EXPECT_FALSE(GameMgr::Instance()->isStart);
}

// With the tap-to-hold assist saved, the bot's holds become taps: the pointer is never down two
// frames running, yet the runner lays its way over the gap and up the whole finish tower.
TEST_F(AutoplayBotTest, WithTapToHoldSavedTheBotWinsTheFirstLevelByTapsAlone) {
  // Saved in one session, in force in the next.
  engine::TempFolder saves;
  GameSession::Settings settings;
  settings.dataFolder = saves.path();
  // The first pass saves the setting in the folder; the second pass starts a new session on that
  // same folder. Restart lets go of the old session before it starts the next.
  for (int session = 0; session < 2; ++session) {
    Restart(settings);
    GameSaveData::SettingSaver::SetHoldToggleOpen(true);
  }
  ASSERT_TRUE(scene().input().holdToggle()) << "the saved assist is in force from the start";

  int pointerFrames = 0, longestPress = 0, heldFrames = 0, longestHold = 0, taps = 0;
  // PlayRun gets this in place of the plain step, so it has to step the session itself. It reads
  // the input afterwards and counts streaks that fall to 0 on release: a pointer down for one
  // frame with the hold lasting three gives a longestPress of 1 and a longestHold of 3.
  FrameStep step = [&](GameSession& session, float dt) {
    session.Step(dt);
    const engine::Input& input = session.scene().input();
    taps += input.pressed() ? 1 : 0;
    pointerFrames = input.pointerHeld() ? pointerFrames + 1 : 0;
    heldFrames = input.held() ? heldFrames + 1 : 0;
    longestPress = std::max(longestPress, pointerFrames);
    longestHold = std::max(longestHold, heldFrames);
  };
  AutoplayBot bot;
  std::optional<RunRecord> run = PlayRun(*session_, bot, kDt, kFrameLimit, step);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->won);
  EXPECT_EQ(run->layer, run->endFlower);
  EXPECT_EQ(longestPress, 1);
  EXPECT_GT(longestHold, 10) << "a tap held the laying on for many frames";
  EXPECT_GE(taps, 4);
  // The binding goes before the session whose context it binds. Both must go here, since the local
  // folder is destroyed when the body ends, before TearDown runs.
  bound_.reset();
  session_.reset();  // before its saves' folder goes
}

TEST(AutoplayReport, OneLinePerRunAsTextOrJson) {
  // Fields not set below keep their defaults; the expected JSON relies on resumes, store draws and
  // setting changes being 0.
  RunRecord won;
  won.level = 3;
  won.levelTemplate = 2;
  won.won = true;
  won.layer = 6;
  won.endFlower = 6;
  won.coins = 1250;
  // 1437 frames at 60 a second make 23.95 seconds.
  won.seconds = 23.95;
  won.frames = 1437;
  EXPECT_EQ(FormatRun(won, true),
            R"({"level":3,"template":2,"result":"won","layer":6,"endFlower":6,"coins":1250,)"
            R"("seconds":23.95,"frames":1437,"resumes":0,"storeDraws":0,"settingChanges":0})");
  // The text form leaves out the counts that are 0, while the JSON form writes them all.
  EXPECT_EQ(FormatRun(won, false),
            "level 3 (template 2): won, layer 6 of 6, 1250 coins, 23.95 s, 1437 frames");

  RunRecord lost = won;
  lost.won = false;
  lost.timedOut = true;
  lost.layer = 0;
  lost.revives = 1;
  lost.storeDraws = 2;
  lost.settingChanges = 3;
  // JSON gives a timed-out run as plain "lost"; only the text form adds the reason. The revives
  // field is written under the key "resumes".
  EXPECT_EQ(FormatRun(lost, true),
            R"({"level":3,"template":2,"result":"lost","layer":0,"endFlower":6,"coins":1250,)"
            R"("seconds":23.95,"frames":1437,"resumes":1,"storeDraws":2,"settingChanges":3})");
  EXPECT_EQ(FormatRun(lost, false),
            "level 3 (template 2): lost (out of time), layer 0 of 6, 1250 coins, 23.95 s, "
            "1437 frames, resumed 1 times, 2 store draws, 3 settings switched");

  // Memory figures are an optional third argument: without it, neither form mentions them.
  const engine::ResidentMemory memory{.residentKb = 30000, .peakKb = 31000};
  EXPECT_EQ(FormatRun(won, true, &memory),
            R"({"level":3,"template":2,"result":"won","layer":6,"endFlower":6,"coins":1250,)"
            R"("seconds":23.95,"frames":1437,"resumes":0,"storeDraws":0,"settingChanges":0,)"
            R"("rssKb":30000,"peakRssKb":31000})");
  EXPECT_EQ(FormatRun(won, false, &memory),
            "level 3 (template 2): won, layer 6 of 6, 1250 coins, 23.95 s, 1437 frames, "
            "30000 kB resident (peak 31000 kB)");
}

}  // namespace
}  // namespace brick::autoplay
