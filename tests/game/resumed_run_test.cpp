// A run lost at the tower's foot, resumed through the advertisement and then finished, played
// on the game's own first level at low frame rates.
#include "autoplay/headless_game.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "player/player.h"
#include "ui/balance_ui.h"

#include "platform/resources/instantiate.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/widgets/text.h"

#include <functional>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

class ResumedRun : public HeadlessGame, public ::testing::WithParamInterface<int> {
 protected:
  float dt() const { return 1.0f / static_cast<float>(GetParam()); }
  GameMgr& gm() { return *GameMgr::Instance(); }
  Player& runner() { return *Player::InPlay(gm()); }
  // Frames until `done`, at most `seconds`; false if it never held.
  template <class Done>
  bool PlayUntil(Done done, float seconds) {
    for (float t = 0.0f; t < seconds; t += dt()) {
      if (done()) return true;
      session_->Step(dt());
    }
    return done();
  }
  BalanceUI* Result() {
    engine::GameObject* screen = UIMgr::Instance().FindUI("BalanceUI");
    return screen ? screen->GetComponent<BalanceUI>() : nullptr;
  }
  void Hold(bool held) { scene().input().SetPointer(held, {540.0f, 960.0f}); }
};

TEST_P(ResumedRun, ALossAtTheTowersFootResumedAndFinishedIsAPaidWin) {
  gm().StartGame();
  session_->Step(dt());
  session_->Step(dt());
  // On the last segment past its bricks, with five picked up and lost: it meets the tower with
  // none and the last course point (which sets the win) before the step.
  runner().score = 5;
  runner().curPathIndex = 3;
  runner().transform().SetPosition({26.0f, 0.05f, 30.0f});
  ASSERT_TRUE(PlayUntil([&] { return gm().isOver; }, 8.0f)) << "stood at the foot for ever";
  EXPECT_FALSE(gm().isWin);
  session_->Step(dt());  // the result screen opens
  BalanceUI* loss = Result();
  ASSERT_NE(loss, nullptr);
  EXPECT_EQ(loss->resultTxt1->text, "FAIL");
  EXPECT_EQ(loss->adBtnTxt->text, "Resurrection");
  EXPECT_EQ(PlayerSaver::GetScore(), 5);

  // The resume: nothing of the run moves while the advertisement is up, and a finger put down
  // on it does not hold for the run once it has closed.
  loss->OnAdClick();
  ASSERT_TRUE(PlayUntil([&] { return session_->ads().overlay().open(); }, 1.0f));
  const glm::vec3 still = runner().transform().position();
  Hold(true);
  while (session_->ads().overlay().open()) {
    session_->Step(dt());
    ASSERT_EQ(runner().transform().position(), still);
    ASSERT_TRUE(gm().isOver);
  }
  ASSERT_TRUE(PlayUntil([&] { return !gm().isOver; }, 0.5f)) << "not resumed";
  const int revived = runner().blockCount;
  ASSERT_GT(revived, 0);
  const float from = runner().transform().position().z;
  PlayUntil([] { return false; }, 0.3f);
  EXPECT_GT(runner().transform().position().z, from) << "the run goes on";
  EXPECT_EQ(runner().blockCount, revived) << "the press under the advertisement laid bricks";

  // Resumed at the last course point, the foot of the tower: a new press climbs it.
  Hold(false);
  session_->Step(dt());
  Hold(true);
  int coins = PlayerSaver::GetCoin();
  ASSERT_TRUE(PlayUntil(
      [&] {
        if (!gm().isOver) coins = PlayerSaver::GetCoin();
        return gm().isOver;
      },
      10.0f));
  session_->Step(dt());
  EXPECT_TRUE(gm().isWin);
  EXPECT_EQ(PlayerSaver::GetLevelId(), 2);
  BalanceUI* win = Result();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->resultTxt1->text, "VICTORY");
  EXPECT_GT(gm().CalculateBalanceCoin(), 0);
  EXPECT_EQ(PlayerSaver::GetCoin() - coins, gm().CalculateBalanceCoin()) << "the win is paid";
  EXPECT_EQ(PlayerSaver::GetScore(), runner().score) << "the early bricks counted once";
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, ResumedRun, ::testing::Values(20, 30),
                         ::testing::PrintToStringParamName());

// A climb up the tower at a frame rate, held all the way or let go for a moment over the first
// layer, so that the runner meets the second layer's riser below its top.
struct Climb {
  int fps;
  bool pause;
};

void PrintTo(const Climb& c, std::ostream* os) {
  *os << c.fps << " fps" << (c.pause ? ", let go over the first layer" : "");
}

class TopLayer : public HeadlessGame, public ::testing::WithParamInterface<Climb> {
 protected:
  float dt() const { return 1.0f / static_cast<float>(GetParam().fps); }
  GameMgr& gm() { return *GameMgr::Instance(); }
  Player& runner() { return *Player::InPlay(gm()); }
  bool PlayUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0.0f; t < seconds && !done(); t += dt()) session_->Step(dt());
    return done();
  }
  bool PlayUntilZ(float z) {
    return PlayUntil([&] { return gm().isOver || runner().transform().position().z > z; }, 5.0f);
  }
  void Hold(bool held) { scene().input().SetPointer(held, {540.0f, 960.0f}); }
};

TEST_P(TopLayer, ARunnerThatClimbsOntoTheTopLayerIsPaidTheTopLayer) {
  gm().StartGame();
  session_->Step(dt());
  session_->Step(dt());
  // Bricks enough for the whole tower, held from where the climb up its first layer starts.
  runner().curPathIndex = 3;
  runner().transform().SetPosition({26.0f, 0.05f, 34.0f});
  for (int i = 0; i < 120; ++i) runner().AddBlock(engine::Instantiate(scene(), gm().brickPfb));
  ASSERT_TRUE(PlayUntilZ(36.5f));
  Hold(true);
  if (GetParam().pause) {
    // The first layer's riser is at z = 40, the second's at 43.
    ASSERT_TRUE(PlayUntilZ(41.0f));
    Hold(false);
    ASSERT_TRUE(PlayUntilZ(42.5f));
    Hold(true);
  }
  ASSERT_TRUE(PlayUntil([&] { return gm().isOver; }, 15.0f));
  session_->Step(dt());
  EXPECT_TRUE(gm().isWin);
  const int top = static_cast<int>(gm().endPositions.size());
  EXPECT_EQ(gm().runFlower, top);
  // Moved onto the top layer's standing point, not down a step.
  PlayUntil([] { return false; }, 1.0f);
  EXPECT_NEAR(runner().transform().position().y, gm().endPositions.back().y, 0.05f);
  engine::GameObject* screen = UIMgr::Instance().FindUI("BalanceUI");
  BalanceUI* win = screen ? screen->GetComponent<BalanceUI>() : nullptr;
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->fractionTxt->text, gm().CalculateBalanceFraction());
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, TopLayer,
                         ::testing::Values(Climb{20, false}, Climb{30, false}, Climb{60, false},
                                           Climb{20, true}, Climb{30, true}, Climb{60, true}));

}  // namespace
}  // namespace brick
