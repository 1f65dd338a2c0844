// The start tap on a later level, through the start screen of the game's own main scene: the
// runner of level 2 is made after the screens, so it updates after the tap in the same frame.
#include "autoplay/headless_game.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "player/player.h"

#include "platform/widgets/button.h"
#include "platform/widgets/rect_transform.h"

namespace brick {
namespace {

class StartTap : public HeadlessGame {};

TEST_F(StartTap, OnLevelTwoTheRunnerMovesFromTheFrameAfterTheTap) {
  constexpr float kDt = 1.0f / 60.0f;
  GameSaveData::PlayerSaver::SetLevelId(2);
  UIMgr::Instance().Pop();
  GameMgr& gm = *GameMgr::Instance();
  gm.CreateGame();
  session_->Step(kDt);
  session_->Step(kDt);
  engine::Button* start = nullptr;
  for (engine::Button* b : scene().FindObjectsOfType<engine::Button>())
    if (b->onClickHandler == "OnTapStartClick" && b->isActiveAndEnabled()) start = b;
  ASSERT_NE(start, nullptr);
  glm::vec3 c = start->gameObject().GetComponent<engine::RectTransform>()->WorldCenter();

  scene().input().SetPointer(true, {c.x, c.y});
  session_->Step(kDt);
  scene().input().SetPointer(false, {c.x, c.y});
  const Player& runner = *Player::InPlay(gm);
  for (int frame = 0; frame < 10 && !gm.isStart; ++frame) {
    const float before = runner.transform().position().z;
    session_->Step(kDt);
    if (!gm.isStart) continue;
    EXPECT_NEAR(runner.transform().position().z, before, 1e-4f) << "moved in the tap's frame";
    session_->Step(kDt);
    EXPECT_GT(runner.transform().position().z, before + 0.05f) << "still in the next frame";
  }
  EXPECT_TRUE(gm.isStart) << "the tap did not start the run";
}

}  // namespace
}  // namespace brick
