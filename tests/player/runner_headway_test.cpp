// A run that can no longer go on is lost: no bricks, on the ground, no headway for 2 s.
#include "player/runner_fixture.h"

namespace brick::runner_test {
namespace {

// A runner on a floor running along +z into a step 3.6 high at z = 8.
class RunnerHeadway : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    BuildCourse({{0, 0, 0}, {0, 0, 40}});
    Ground({0, -0.5f, 10}, {3, 1, 30});
    Ground({0, 1.8f, 14}, {3, 3.6f, 12});
    MakeRunner();
    gm().isStart = true;
  }
  // Seconds of play until the run is over, or -1 within `limit` seconds.
  float SecondsUntilOver(float limit, float dt, bool holdCycles = false) {
    int frames = 0;
    int limitFrames = static_cast<int>(limit / dt);
    while (!gm().isOver && frames < limitFrames) {
      if (holdCycles) Hold(frames % 20 < 10);
      Step(1, dt);
      ++frames;
    }
    return gm().isOver ? static_cast<float>(frames) * dt : -1.0f;
  }
};

struct StallCase {
  const char* name;
  int bricks;
  bool holdCycles;
  float dt;
};

void PrintTo(const StallCase& c, std::ostream* os) {
  *os << c.name;
}

class RunnerStalls : public RunnerHeadway, public ::testing::WithParamInterface<StallCase> {};

TEST_P(RunnerStalls, BeforeAStepItCannotClimbTheRunIsLostAfterTwoSeconds) {
  const StallCase c = GetParam();
  GiveBricks(c.bricks);
  // Reaching the step takes about 1.3 s; laying what it carries and falling back, a little more.
  float over = SecondsUntilOver(10.0f, c.dt, c.holdCycles);
  ASSERT_GT(over, 0.0f) << "the runner stood before the step for 10 s";
  EXPECT_GE(over, 2.0f + 1.0f);
  EXPECT_LE(over, 2.0f + 2.5f);
  EXPECT_FALSE(gm().isWin);
  EXPECT_EQ(runner_->blockCount, 0);
  EXPECT_TRUE(logs().Contains("no bricks and no headway for 2 s"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerStalls,
    ::testing::Values(StallCase{"no bricks at 60 fps", 0, false, 1.0f / 60.0f},
                      StallCase{"no bricks at 30 fps", 0, false, 1.0f / 30.0f},
                      StallCase{"one brick, held and released, at 30 fps", 1, true, 1.0f / 30.0f},
                      StallCase{"two bricks, held and released, at 20 fps", 2, true, 0.05f}));

TEST_F(RunnerHeadway, ARunnerCarryingBricksOrRunningOnIsNotLost) {
  GiveBricks(3);
  EXPECT_LT(SecondsUntilOver(6.0f, kFrame), 0.0f) << "bricks in hand can still lift it";
}

// The start screen's tap, as a component that updates in its place in the frame.
class StartTap : public engine::Component {
 public:
  void Update() override { GameMgr::Instance()->StartGame(); }
};

TEST_F(RunnerHeadway, TheStartTapMovesTheRunnerFromTheNextFrameWhoeverUpdatesFirst) {
  // Level 1's runner updates before the screens; every later level's runner is made after them.
  for (bool screenFirst : {false, true}) {
    SCOPED_TRACE(screenFirst ? "screen before the runner" : "runner before the screen");
    gm().isStart = false;
    // Components update in the order they were made.
    engine::GameObject* tapper = scene().CreateObject("Tap", level());
    StartTap* tap = tapper->AddComponent<StartTap>();
    tap->SetEnabled(false);
    if (screenFirst) {
      scene().Destroy(&runner_->gameObject());
      Step(1);
      MakeRunner();
    } else {
      Step(1);
    }
    const glm::vec3 before = runner_->transform().position();
    tap->SetEnabled(true);
    Step(1);  // the tap
    EXPECT_TRUE(gm().isStart);
    EXPECT_EQ(runner_->transform().position(), before) << "moved in the frame of the tap";
    scene().Destroy(tapper);
    Step(1);
    EXPECT_GT(runner_->transform().position().z, before.z) << "did not move the frame after";
  }
}

}  // namespace
}  // namespace brick::runner_test
