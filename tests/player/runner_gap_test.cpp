// Whole runs without a person, with the game's own runner and road piece: a started runner
// crossing a gap on the bricks it lays, and one that lets go over the gap.
#include "player/runner_fixture.h"

namespace brick::runner_test {
namespace {

class RunnerGap : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    UseContent();
  }
  // Ground to z = 10, a gap of `gap` units, then ground again; the runner carries `bricks`.
  void Build(float gap, int bricks) {
    BuildCourse({{0, 0, 0}, {0, 0, 80}});
    Ground({0, -0.5f, 4}, {3, 1, 12});
    farEdge_ = 10.0f + gap;
    Ground({0, -0.5f, farEdge_ + 30.0f}, {3, 1, 60});
    MakeRunner(true);
    GiveBricks(bricks);
    gm().isStart = true;
  }
  // Runs `seconds` at frames of `dt`, holding while the runner's z lies in [holdFrom, holdTo).
  void Run(float seconds, float holdFrom, float holdTo, float dt) {
    int frames = static_cast<int>(seconds / dt);
    for (int i = 0; i < frames && !gm().isOver; ++i) {
      float z = runner_->transform().position().z;
      Hold(z >= holdFrom && z < holdTo);
      Step(1, dt);
    }
  }
  float farEdge_ = 0.0f;
};

class RunnerGapAtFrameRate : public RunnerGap, public ::testing::WithParamInterface<float> {};

TEST_P(RunnerGapAtFrameRate, HoldingOverTheGapLaysARoadAcrossIt) {
  Build(4.0f, 20);
  Run(4.0f, 9.6f, farEdge_ + 0.3f, 1.0f / GetParam());
  EXPECT_FALSE(gm().isOver);
  glm::vec3 p = runner_->transform().position();
  EXPECT_GT(p.z, farEdge_ + 5.0f);
  EXPECT_NEAR(p.y, 0.0f, 0.05f);  // back on the far ground
  // About three bricks per unit held (4.7 units here), as docs/runner.md tells designers.
  EXPECT_GE(20 - runner_->blockCount, 10);
  EXPECT_LE(20 - runner_->blockCount, 16);
}

INSTANTIATE_TEST_SUITE_P(Fps, RunnerGapAtFrameRate, ::testing::Values(30.0f, 50.0f, 60.0f),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param));
                         });

TEST_F(RunnerGap, LettingGoOverTheGapLosesTheRunByTheFall) {
  Build(6.0f, 20);
  // Held only over the near edge of the gap: the road ends well short of the far side.
  Run(6.0f, 9.6f, 10.4f, 0.02f);
  EXPECT_TRUE(gm().isOver);
  EXPECT_FALSE(gm().isWin);
  EXPECT_LE(runner_->transform().position().y, -6.0f);
  EXPECT_TRUE(logs().Has(engine::LogLevel::Info, "游戏结束了，玩家掉下去了，玩家输了"));
}

}  // namespace
}  // namespace brick::runner_test
