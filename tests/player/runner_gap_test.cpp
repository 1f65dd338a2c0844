// Whole runs without a person: a started runner crossing a gap on the bricks it lays, and one
// that lets go over the gap.
#include "player/runner_fixture.h"

#include <cstdio>

namespace brick::runner_test {
namespace {

// With the runner and road piece made by the tests (false) or the game's own templates (true).
class RunnerGap : public RunnerFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    if (!GetParam()) return;
    if (!ContentTemplatesLoadable())
      GTEST_SKIP() << "physics components cannot be named in templates yet";
    UseContent();
  }
  // Ground to z = 10, a gap of `gap` units, then ground again; the runner carries `bricks`.
  void Build(float gap, int bricks) {
    BuildCourse({{0, 0, 0}, {0, 0, 80}});
    Ground({0, -0.5f, 4}, {3, 1, 12});
    float far = 10.0f + gap;
    Ground({0, -0.5f, far + 30.0f}, {3, 1, 60});
    MakeRunner(true);
    GiveBricks(bricks);
    gm().isStart = true;
    farEdge_ = far;
  }
  // Runs `seconds`, holding while the runner's z lies in [holdFrom, holdTo).
  void Run(float seconds, float holdFrom, float holdTo, float dt) {
    int frames = static_cast<int>(seconds / dt);
    for (int i = 0; i < frames && !gm().isOver; ++i) {
      float z = runner_->transform().position().z;
      Hold(z >= holdFrom && z < holdTo);
      Step(1, dt);
      if (trace_)
        std::printf("%.3f z=%.3f y=%.3f vy=%.2f bricks=%d\n", i * dt,
                    runner_->transform().position().z, runner_->transform().position().y,
                    runner_->body->velocity().y, runner_->blockCount);
    }
  }
  float farEdge_ = 0.0f;
  bool trace_ = false;
};

TEST_P(RunnerGap, HoldingOverTheGapLaysARoadAcrossIt) {
  for (float dt : {0.02f, 1.0f / 60.0f, 1.0f / 30.0f}) {
    SCOPED_TRACE(dt);
    TearDown();
    SetUp();
    if (IsSkipped()) return;
    Build(4.0f, 20);
    trace_ = getenv("RUNNER_TRACE") != nullptr;
    Run(4.0f, 9.6f, farEdge_ + 0.3f, dt);
    EXPECT_FALSE(gm().isOver);
    glm::vec3 p = runner_->transform().position();
    EXPECT_GT(p.z, farEdge_ + 5.0f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);  // back on the far ground
    EXPECT_GT(runner_->blockCount, 0);
    EXPECT_LT(runner_->blockCount, 20);
  }
}

TEST_P(RunnerGap, LettingGoOverTheGapLosesTheRunByTheFall) {
  Build(6.0f, 20);
  // Held only over the near edge of the gap: the road ends well short of the far side.
  Run(6.0f, 9.6f, 10.4f, 0.02f);
  EXPECT_TRUE(gm().isOver);
  EXPECT_FALSE(gm().isWin);
  EXPECT_LE(runner_->transform().position().y, -6.0f);
}

INSTANTIATE_TEST_SUITE_P(Runner, RunnerGap, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Content" : "StandIn"; });

}  // namespace
}  // namespace brick::runner_test
