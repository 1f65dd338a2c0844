#include "ui/game_ui.h"

#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "platform/log/log.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "player/player.h"
#include "ui/screen_world.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;
using testing::ScreenWorld;

// Frames of ScreenWorld::kFrame a coin takes to land.
constexpr int kFlyFrames = 50;

// Reads where its target is late in each frame, after the tweens have moved it.
class PositionProbe : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  glm::vec3 seen{0.0f};
  void LateUpdate() override {
    if (engine::GameObject* t = target.get()) seen = t->transform().position();
  }
};

class GameUITest : public ::testing::Test {
 protected:
  void Start(int coins) {
    PlayerSaver::SetCoin(coins);
    world_.Start();
  }
  GameUI& Hud() { return world_.Hud(); }
  std::string Coins() { return Hud().coinTxt->text; }

  // A coin picked up on the course, as the runner does it: its value added to the saved total
  // at once and a coin image placed on the canvas where the coin was on the screen.
  engine::GameObject* PickUpCoin(int value, glm::vec3 screenPosition) {
    PlayerSaver::SetCoin(PlayerSaver::GetCoin() + value);
    engine::GameObject* coin =
        world_.scene().CreateObject("MoveCoin", world_.scene().Find("Canvas"));
    coin->AddComponent<engine::Image>();
    coin->transform().SetPosition(screenPosition);
    return coin;
  }
  glm::vec3 IconPosition() { return Hud().coinImg->transform().position(); }

  engine::ScopedLogCapture log_;
  ScreenWorld world_;
};

TEST_F(GameUITest, OpensOnTheSavedCoinsAndTheLevelNumbers) {
  PlayerSaver::SetLevelId(1);
  Start(12345);
  EXPECT_EQ(Coins(), "12.3K");
  EXPECT_EQ(Hud().coinCount(), 12345);

  Hud().ShowLevel();
  EXPECT_EQ(Hud().curLevel->text, "1");
  EXPECT_EQ(Hud().nxtLevel->text, "2");

  PlayerSaver::SetLevelId(41);
  PlayerSaver::SetCoin(999);
  Hud().ShowLevel();
  EXPECT_EQ(Hud().curLevel->text, "41");
  EXPECT_EQ(Hud().nxtLevel->text, "42");
  EXPECT_EQ(Coins(), "999") << "the level refresh shows the saved coins too";
}

TEST_F(GameUITest, ShowsTheRunnersScore) {
  Start(0);
  world_.game().player->score = 17;
  Hud().ShowScore();
  EXPECT_EQ(Hud().scoreTxt->text, "17");
}

TEST_F(GameUITest, ProgressIsTheShareOfTheCourseRunLimitedToAFullBar) {
  Start(0);
  struct Case {
    float run, total, fill;
  };
  for (Case c :
       {Case{0, 40, 0}, Case{10, 40, 0.25f}, Case{40, 40, 1}, Case{55, 40, 1}, Case{3, 0, 0}}) {
    world_.game().runDistance = c.run;
    world_.game().totalDistance = c.total;
    Hud().ShowProgress();
    EXPECT_FLOAT_EQ(Hud().proBar->fillAmount(), c.fill) << c.run << " of " << c.total;
  }
}

TEST_F(GameUITest, UpdateCoinRaisesTheDisplayUpToTheSavedTotal) {
  Start(20);
  PlayerSaver::SetCoin(120);
  Hud().UpdateCoin(30);
  EXPECT_EQ(Coins(), "50");
  Hud().UpdateCoin(500);
  EXPECT_EQ(Coins(), "120");
  EXPECT_EQ(Hud().coinCount(), 120);
}

TEST_F(GameUITest, TwoCoinsInFlightEachAddTheirValueWhenTheyLand) {
  Start(10);
  engine::GameObject* first = PickUpCoin(2, {100, 900, 0});
  Hud().ShowAddCoinAnimate(first, 2);
  world_.Frames(kFlyFrames / 2);
  engine::GameObject* second = PickUpCoin(3, {700, 500, 0});
  Hud().ShowAddCoinAnimate(second, 3);
  ASSERT_EQ(PlayerSaver::GetCoin(), 15);

  // Half way the first coin is between where it was picked up and the icon, in screen pixels.
  glm::vec3 halfWay = first->transform().position();
  EXPECT_GT(halfWay.x, 100.0f);
  EXPECT_LT(halfWay.x, IconPosition().x);
  EXPECT_EQ(Coins(), "10");

  engine::Ref<engine::GameObject> firstRef(first), secondRef(second);
  world_.Frames(kFlyFrames / 2 - 1);
  EXPECT_EQ(Coins(), "10") << "still in flight";
  world_.Frame();
  EXPECT_EQ(Coins(), "12");
  EXPECT_FALSE(firstRef) << "a landed coin is destroyed";
  EXPECT_TRUE(secondRef);

  world_.Frames(kFlyFrames / 2);
  EXPECT_EQ(Coins(), "15");
  EXPECT_FALSE(secondRef);
}

TEST_F(GameUITest, TheFlyingCoinEndsOnTheIcon) {
  Start(0);
  engine::GameObject* coin = PickUpCoin(1, {200, 300, 0});
  Hud().ShowAddCoinAnimate(coin, 1);
  // The coin is destroyed at the end of its landing frame; the probe sees it just before.
  auto* probe = world_.scene().CreateObject("Probe")->AddComponent<PositionProbe>();
  probe->target.reset(coin);
  world_.Frames(kFlyFrames - 1);
  EXPECT_GT(glm::distance(probe->seen, IconPosition()), 1e-3f);
  world_.Frame();
  EXPECT_LT(glm::distance(probe->seen, IconPosition()), 1e-3f);
}

TEST_F(GameUITest, ShowCoinDuringAFlightShowsTheTotalAndTheLandingAddsNothingMore) {
  Start(10);
  engine::GameObject* coin = PickUpCoin(4, {500, 500, 0});
  Hud().ShowAddCoinAnimate(coin, 4);
  world_.Frames(10);
  Hud().ShowCoin();
  EXPECT_EQ(Coins(), "14");
  world_.Frames(kFlyFrames);
  EXPECT_EQ(Coins(), "14");
  EXPECT_EQ(Hud().coinCount(), 14);
}

TEST_F(GameUITest, ACoinDestroyedInFlightAddsNothing) {
  Start(10);
  engine::GameObject* coin = PickUpCoin(4, {500, 500, 0});
  Hud().ShowAddCoinAnimate(coin, 4);
  world_.Frames(10);
  world_.scene().Destroy(coin);
  world_.Frames(kFlyFrames);
  EXPECT_EQ(Coins(), "10");
  EXPECT_EQ(ScreenWorld::ScreenProblems(log_.sink()), std::vector<std::string>{});
}

}  // namespace
}  // namespace brick
