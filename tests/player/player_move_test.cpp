// The runner's movement step: heading, arrival, the finish approach, the climb, the fall, the
// knock-back and the ground test.
#include "player/runner_fixture.h"

#include "platform/anim/animator.h"

#include <glm/geometric.hpp>

namespace brick::runner_test {
namespace {

using engine::LogLevel;

class PlayerMove : public RunnerFixture {
 protected:
  glm::vec3 position() const { return runner_->transform().position(); }
  void Place(const glm::vec3& p) { runner_->transform().SetPosition(p); }
  // One frame's displacement of the runner.
  glm::vec3 StepDisplacement() {
    glm::vec3 before = position();
    Step();
    return position() - before;
  }
  int movement() const { return runner_->_character->animator->GetInteger("Movement"); }
};

TEST_F(PlayerMove, StandsStillAndKeepsItsAnimationBeforeTheStartAndAfterTheEnd) {
  BuildCourse({{0, 0, 0}, {0, 0, 10}});
  MakeRunner(false);
  runner_->_character->animator->SetInteger("Movement", 0);
  Step(10);
  EXPECT_EQ(position(), glm::vec3(0.0f));
  EXPECT_EQ(movement(), 0);

  gm().isStart = true;
  gm().isOver = true;
  Step(10);
  EXPECT_EQ(position(), glm::vec3(0.0f));
  EXPECT_EQ(movement(), 0);
}

TEST_F(PlayerMove, FacesEachSegmentAndTurnsAtEachCoursePoint) {
  // Along +z, then +x, then back along -z, then diagonally.
  BuildCourse({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {8, 0, 4}});
  MakeRunner(false);
  gm().isStart = true;
  const glm::vec3 headings[] = {
      {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, glm::normalize(glm::vec3(1, 0, 1))};
  for (int segment = 1; segment <= 4; ++segment) {
    SCOPED_TRACE(segment);
    Step();
    ASSERT_EQ(runner_->curPathIndex, segment);
    glm::vec3 forward = runner_->transform().forward();
    EXPECT_NEAR(forward.x, headings[segment - 1].x, 1e-4f);
    EXPECT_NEAR(forward.z, headings[segment - 1].z, 1e-4f);
    StepUntil([&] { return runner_->curPathIndex > segment; }, 200);
  }
  EXPECT_EQ(runner_->curPathIndex, 5);
  EXPECT_TRUE(logs().Contains("进入下一个点了:2 当前坐标：(0.00, 0.00, 4.00)"));
  EXPECT_TRUE(logs().Has(LogLevel::Info, "到达了最后一个点，胜利，等待结束"));
  EXPECT_TRUE(gm().isWin);
  EXPECT_FALSE(gm().isOver);
  EXPECT_TRUE(runner_->isWinAccel());
}

TEST_F(PlayerMove, CountsTheHorizontalDistanceRun) {
  BuildCourse({{0, 0, 0}, {0, 0, 10}});
  MakeRunner(false);
  gm().isStart = true;
  Step(50);  // one second at 6 units per second
  EXPECT_NEAR(position().z, 6.0f, 1e-3f);
  EXPECT_NEAR(gm().runDistance, 6.0f, 1e-3f);
}

TEST_F(PlayerMove, AnOvershootWithinOneUnitCountsAsArrival) {
  BuildCourse({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
  MakeRunner(false);
  gm().isStart = true;
  // Pushed back faster than it runs, 0.7 before the point: the distance grows from one frame to
  // the next while under one unit.
  Place({0, 0, 9.3f});
  runner_->body->SetVelocity({0, 0, -10});
  Step();
  EXPECT_EQ(runner_->curPathIndex, 1);
  Step();
  EXPECT_EQ(runner_->curPathIndex, 2);
  EXPECT_NEAR(position().z, 10.0f, 1e-5f);
  EXPECT_NEAR(position().x, 0.0f, 1e-5f);
}

TEST_F(PlayerMove, MovingAwayOutsideOneUnitIsNoArrival) {
  BuildCourse({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
  MakeRunner(false);
  gm().isStart = true;
  Place({0, 0, 8.5f});
  runner_->body->SetVelocity({0, 0, -10});
  Step(5);
  EXPECT_EQ(runner_->curPathIndex, 1);
}

struct ClimbCase {
  const char* name;
  bool held;
  int bricks;
  float risePerUnit;  // vertical over horizontal displacement of one step
};

class PlayerClimb : public PlayerMove, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(PlayerClimb, RisesByTheRuleOfPointerAndBricks) {
  const ClimbCase& c = GetParam();
  // A segment rising 5 over 10.
  BuildCourse({{0, 0, 0}, {0, 5, 10}});
  MakeRunner(false);
  GiveBricks(c.bricks);
  gm().isStart = true;
  Hold(c.held);
  glm::vec3 d = StepDisplacement();
  float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
  ASSERT_GT(horizontal, 0.0f);
  EXPECT_NEAR(d.y / horizontal, c.risePerUnit, 1e-4f);
  EXPECT_NEAR(glm::length(d), kMoveSpeed * kFrame, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Pointer, PlayerClimb,
                         ::testing::Values(ClimbCase{"Released", false, 5, 0.0f},
                                           ClimbCase{"HeldWithBricks", true, 5, 1.2f},
                                           ClimbCase{"HeldWithoutBricks", true, 0, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerMove, TheFinishApproachSpeedsUpOnlyWhileLaying) {
  // Five layers: the finish point is 13.5 beyond the last course point, a long approach.
  BuildCourse({{0, 0, 0}, {0, 0, 10}}, 5);
  MakeRunner(false);
  GiveBricks(40);
  gm().isStart = true;
  Place({0, 0, 9.95f});
  Step();
  ASSERT_TRUE(runner_->isWinAccel());
  const float plain = kMoveSpeed * kFrame;

  // Released: factor 1 all along, while the ramp goes on.
  for (int i = 0; i < 90; ++i) ASSERT_NEAR(glm::length(StepDisplacement()), plain, 1e-4f) << i;
  // 1.8 s of approach is past 1 / 0.6 s: held with bricks, the factor is 2 at once.
  Hold(true);
  EXPECT_NEAR(glm::length(StepDisplacement()), 2.0f * plain, 1e-4f);
}

TEST_F(PlayerMove, TheFinishRampGrowsFromOneWhileHeld) {
  BuildCourse({{0, 0, 0}, {0, 0, 10}}, 5);
  MakeRunner(false);
  GiveBricks(40);
  gm().isStart = true;
  Place({0, 0, 9.95f});
  Step();
  Hold(true);
  // Frame k of the approach moves with factor 1 + 0.6 × k × dt.
  for (int k = 0; k < 4; ++k) {
    float factor = 1.0f + 0.6f * kFrame * static_cast<float>(k);
    EXPECT_NEAR(glm::length(StepDisplacement()), factor * kMoveSpeed * kFrame, 1e-4f) << k;
  }
}

TEST_F(PlayerMove, FallingToExactlyMinusSixLosesTheRunOnce) {
  BuildCourse({{0, -6, 0}, {0, -6, 10}});
  MakeRunner(false);
  gm().isStart = true;
  gm().isWin = true;
  Step();
  EXPECT_TRUE(gm().isOver);
  EXPECT_FALSE(gm().isWin);
  Step(5);
  size_t losses = 0;
  for (const auto& line : logs().lines())
    losses += line.message == "游戏结束了，玩家掉下去了，玩家输了";
  EXPECT_EQ(losses, 1u);
}

TEST_F(PlayerMove, JustAboveMinusSixRunsOn) {
  BuildCourse({{0, -5.99f, 0}, {0, -5.99f, 10}});
  MakeRunner(false);
  gm().isStart = true;
  Step(3);
  EXPECT_FALSE(gm().isOver);
}

TEST_F(PlayerMove, AHighRunnerSeeingTheFinishSteeplyBelowHeadsStraightForIt) {
  BuildCourse({{0, 0, 0}, {0, 0, 10}}, 1);  // finish point (0, 3, 11.5)
  MakeRunner(false);
  GiveBricks(10);
  gm().isStart = true;
  Place({0, 0, 9.95f});
  Step();
  ASSERT_TRUE(runner_->isWinAccel());

  // 1.4 above the finish: never high-far, however steep.
  Place({0, 4.4f, 11.4f});
  Step();
  EXPECT_FALSE(runner_->isWinHightFarEnd());
  // 2 above and 1 back: 63 degrees, high-far; it flies at the point and lays no more.
  Place({0, 5.0f, 10.5f});
  Hold(true);
  int carried = runner_->blockCount;
  glm::vec3 d = StepDisplacement();
  EXPECT_TRUE(runner_->isWinHightFarEnd());
  EXPECT_TRUE(logs().Contains("离终点太远了"));
  glm::vec3 toFinish = glm::normalize(glm::vec3(0, 3, 11.5f) - glm::vec3(0, 5, 10.5f));
  EXPECT_NEAR(glm::dot(glm::normalize(d), toFinish), 1.0f, 1e-4f);
  Step(5);
  EXPECT_EQ(runner_->blockCount, carried);
}

TEST_F(PlayerMove, ARunnerAtThirtyDegreesOrLessIsNotHighFar) {
  BuildCourse({{0, 0, 0}, {0, 0, 10}}, 1);  // finish point (0, 3, 11.5)
  MakeRunner(false);
  gm().isStart = true;
  Place({0, 0, 9.95f});
  Step();
  // 2 above and 4 back: 26.6 degrees.
  Place({0, 5.0f, 7.5f});
  EXPECT_FALSE(runner_->CheckHighFar());
}

TEST_F(PlayerMove, ShowsRunningOnGroundOrWhileLayingAndFallingOtherwise) {
  BuildCourse({{0, 0, 0}, {0, 0, 40}});
  Ground({0, -0.5f, 2}, {4, 1, 4});
  MakeRunner(false);
  gm().isStart = true;
  Step();
  EXPECT_EQ(movement(), static_cast<int>(CharacterState::Run));
  Place({0, 3, 10});
  Step();
  EXPECT_EQ(movement(), static_cast<int>(CharacterState::FallDown));
  GiveBricks(3);
  Hold(true);
  Step();
  EXPECT_EQ(movement(), static_cast<int>(CharacterState::Run));
}

TEST_F(PlayerMove, TheGroundTestIgnoresTheRunnerAndShedBricks) {
  BuildCourse({{0, 0, 0}, {0, 0, 40}});
  MakeRunner(false);
  engine::GameObject* shed = Ground({0, -0.05f, 0}, {1, 0.1f, 1});
  shed->SetLayer(9);
  Step();
  EXPECT_FALSE(runner_->IsOnGround(position(), 0.0f));
  shed->SetLayer(0);
  EXPECT_TRUE(runner_->IsOnGround(position(), 0.0f));
  // Four points half a unit around: one of them over a box off to the side is enough.
  shed->transform().SetPosition({0.9f, -0.05f, 0});
  EXPECT_FALSE(runner_->IsOnGround(position(), 0.0f));
  EXPECT_TRUE(runner_->IsOnGround(position(), 0.5f));
}

}  // namespace
}  // namespace brick::runner_test
