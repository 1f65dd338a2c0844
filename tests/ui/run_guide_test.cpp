// The first-run guide on the game's own main scene: the hand before the first gap holds the run
// still until a press and shows once; a hazard's prompt shows once per kind; a return from the
// background waits for a tap.
#include "ui/run_guide.h"

#include "autoplay/headless_game.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "platform/scene/scene.h"
#include "platform/widgets/text.h"
#include "player/player.h"
#include "ui/guide_prompt.h"
#include "ui/start_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

constexpr float kDt = 1.0f / 60.0f;

class RunGuideTest : public HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    if (IsSkipped()) return;
    Frame(false);
    guide_ = RunGuide::Find(scene());
    ASSERT_TRUE(guide_);
  }

  GameMgr& game() { return *GameMgr::Instance(); }
  Player& runner() { return *Player::InPlay(game()); }
  void Frame(bool held) {
    scene().input().SetPointer(held, {540.0f, 960.0f});
    session_->Step(kDt);
  }
  void StartRun() {
    StartUI* start = UIMgr::Instance().FindUI("StartUI")->GetComponent<StartUI>();
    ASSERT_TRUE(start);
    start->OnTapStartClick();
    Frame(false);
  }
  // Runs with the pointer released until the guide waits, for at most `seconds`.
  bool RunReleasedUntilWait(float seconds) {
    for (float t = 0.0f; t < seconds; t += kDt) {
      if (guide_->waiting() != RunGuide::Wait::None) return true;
      Frame(false);
    }
    return guide_->waiting() != RunGuide::Wait::None;
  }
  bool Shown(const engine::Ref<engine::GameObject>& node) {
    return node.get() && node.get()->activeSelf();
  }
  bool Seen(const std::string& lesson) {
    std::vector<std::string> seen = PlayerSaver::GetGuideSeen();
    return std::find(seen.begin(), seen.end(), lesson) != seen.end();
  }

  RunGuide* guide_ = nullptr;
};

TEST_F(RunGuideTest, TheHandHoldsTheFirstRunStillUntilAPressAndShowsOnce) {
  StartRun();
  EXPECT_FALSE(Shown(guide_->hand));
  ASSERT_TRUE(RunReleasedUntilWait(10.0f)) << "no hand before the first gap of level 1";
  EXPECT_EQ(guide_->waiting(), RunGuide::Wait::Hold);
  EXPECT_TRUE(Shown(guide_->hand));
  EXPECT_TRUE(Seen(RunGuide::kHoldLesson));
  // The runner stands on the course with the gap just ahead, and nothing moves while released.
  EXPECT_TRUE(runner().IsOnGround(runner().transform().position(), 0.0f));
  const glm::vec3 waitedAt = runner().transform().position();
  const float run = game().runDistance;
  for (int i = 0; i < 180; ++i) Frame(false);
  EXPECT_EQ(runner().transform().position(), waitedAt);
  EXPECT_EQ(game().runDistance, run);
  EXPECT_FALSE(game().isOver);

  // The press goes on as a hold: the runner climbs over the gap on its bricks.
  Frame(true);
  EXPECT_EQ(guide_->waiting(), RunGuide::Wait::None);
  EXPECT_FALSE(Shown(guide_->hand));
  for (int i = 0; i < 30; ++i) Frame(true);
  EXPECT_GT(game().runDistance, run + 1.5f);
  EXPECT_GT(runner().transform().position().y, waitedAt.y);

  // The same level again: the lesson is learnt, so the run to the gap is not held.
  game().CreateGame();
  Frame(false);
  StartRun();
  EXPECT_FALSE(RunReleasedUntilWait(8.0f));
}

TEST_F(RunGuideTest, APlayerAlreadyHoldingLearnsTheLessonWithoutTheHand) {
  StartRun();
  // Held from the start, the runner climbs on its first bricks; the guide never stops it.
  for (int i = 0; i < 60 * 6 && !Seen(RunGuide::kHoldLesson); ++i) {
    Frame(true);
    ASSERT_EQ(guide_->waiting(), RunGuide::Wait::None);
  }
  EXPECT_TRUE(Seen(RunGuide::kHoldLesson));
}

TEST_F(RunGuideTest, OnlyTheFirstLevelShowsTheHand) {
  PlayerSaver::SetLevelId(2);
  game().CreateGame();
  Frame(false);
  StartRun();
  EXPECT_FALSE(RunReleasedUntilWait(8.0f));
  EXPECT_FALSE(Seen(RunGuide::kHoldLesson));
}

TEST_F(RunGuideTest, AHazardKindIsIntroducedOnceWhenItComesIntoView) {
  PlayerSaver::SetGuideSeen({RunGuide::kHoldLesson});
  game().CreateGame();
  Frame(false);
  // Two spike bars ahead on the first straight: one in view, one beyond it.
  auto place = [&](const char* name, float ahead) {
    engine::GameObject* hazard = scene().CreateObject(name, game().levelObj.get());
    hazard->transform().SetPosition(runner().transform().position() + glm::vec3(0, 0, ahead));
    GuidePrompt* note = hazard->AddComponent<GuidePrompt>();
    note->lesson = "spikes";
    note->text = "SPIKES!";
  };
  place("Near", 12.0f);
  place("Far", 20.0f);
  Frame(false);
  EXPECT_TRUE(guide_->promptKind().empty()) << "a prompt before the run starts";
  StartRun();
  EXPECT_EQ(guide_->promptKind(), "spikes");
  EXPECT_TRUE(Shown(guide_->prompt));
  EXPECT_EQ(guide_->promptTxt.get()->text, "SPIKES!");
  EXPECT_EQ(PlayerSaver::GetGuideSeen(), (std::vector<std::string>{"hold", "spikes"}));
  EXPECT_EQ(guide_->waiting(), RunGuide::Wait::None) << "a prompt never stops the run";

  // It goes after its time, and the second bar of the same kind brings no second prompt.
  for (float t = 0.0f; t < guide_->promptSeconds + 0.1f; t += kDt) Frame(false);
  EXPECT_FALSE(Shown(guide_->prompt));
  for (int i = 0; i < 60; ++i) Frame(false);
  EXPECT_TRUE(guide_->promptKind().empty());
}

TEST_F(RunGuideTest, AfterTheBackgroundTheRunWaitsForATap) {
  PlayerSaver::SetGuideSeen({RunGuide::kHoldLesson});
  // On the start screen there is no run to hold.
  RunGuide::HoldAfterFocusLoss(scene());
  EXPECT_FALSE(RunGuide::WaitsForTap(scene()));

  StartRun();
  for (int i = 0; i < 30; ++i) Frame(true);
  RunGuide::HoldAfterFocusLoss(scene());
  Frame(true);
  EXPECT_TRUE(RunGuide::WaitsForTap(scene()));
  EXPECT_TRUE(Shown(guide_->resumeTip));
  const glm::vec3 waitedAt = runner().transform().position();
  const int carried = runner().blockCount;
  // A finger still down from before is no tap; nothing moves or is laid.
  for (int i = 0; i < 120; ++i) Frame(true);
  for (int i = 0; i < 60; ++i) Frame(false);
  EXPECT_TRUE(RunGuide::WaitsForTap(scene()));
  EXPECT_EQ(runner().transform().position(), waitedAt);
  EXPECT_LE(carried - runner().blockCount, 1);

  Frame(true);
  EXPECT_FALSE(RunGuide::WaitsForTap(scene()));
  EXPECT_FALSE(Shown(guide_->resumeTip));
  for (int i = 0; i < 10; ++i) Frame(false);
  EXPECT_NE(runner().transform().position(), waitedAt);
}

}  // namespace
}  // namespace brick
