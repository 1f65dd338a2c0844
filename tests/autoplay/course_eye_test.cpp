// The bot's eyes on a small level made for the purpose, and the bot's policy playing the game's
// own runner over it.
#include "autoplay/course_eye.h"
#include "autoplay/hold_policy.h"

#include "player/runner_fixture.h"

#include "platform/physics/box_collider.h"
#include "platform/resources/instantiate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brick::autoplay {
namespace {

using runner_test::RunnerFixture;

constexpr float kDt = 1.0f / 60.0f;

class CourseEyeTest : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    UseContent();
  }

  // A box of the level: `size` centred on `center`, with a tag.
  engine::BoxCollider* Box(const glm::vec3& center, const glm::vec3& size,
                           const std::string& tag = "Untagged", bool trigger = false) {
    engine::BoxCollider* box = TaggedCollider(tag, center, trigger);
    box->SetSize(size);
    return box;
  }

  // The sample `distance` ahead of the runner along the course.
  static const CourseSample& At(const Sight& sight, float distance) {
    int i = sight.behind + static_cast<int>(std::lround(distance / sight.sampleStep));
    return sight.samples.at(i);
  }
};

// Heights match, kNothing only kNothing.
void ExpectHeight(float actual, float expected) {
  if (expected == kNothing) {
    EXPECT_EQ(actual, kNothing);
  } else {
    EXPECT_NEAR(actual, expected, 1e-4f);
  }
}

// North 20 units, then east to x = 10, where a tower of three layers begins.
//   z -2..8 floor; 8..11 gap; 11..21 floor with a spike bar at z = 14 (top 0.6), a laser gate
//   (a hazard trigger, top 0.95) at 17 and a bounce pad at 18.5; east of the corner a step up to
//   height 1; at x 10..13 the tower's first step (top 3).
// Beside them, things that are no course: a loose brick, a laid road piece and a shed brick.
TEST_F(CourseEyeTest, SeesGroundGapsHazardsAndTheTowerAlongTheCourse) {
  BuildCourse({{0, 0, 0}, {0, 0, 20}, {10, 0, 20}}, 3);
  Ground({0, -0.5f, 3}, {2.6f, 1, 10});
  Ground({0, -0.5f, 16}, {2.6f, 1, 10});
  Box({0, 0.3f, 14}, {2.4f, 0.6f, 0.4f}, "Forbid");
  Box({0, 0.45f, 17}, {2.6f, 1.0f, 0.3f}, "Forbid", true);
  Box({0, 0.13f, 18.5f}, {1.6f, 0.26f, 1.6f}, "Trampoline");
  Ground({5.65f, 0.5f, 20}, {8.7f, 1, 2.6f});
  Ground({11.5f, 1.5f, 20}, {3, 3, 3}, "End");
  MakeBrick({0, 0.15f, 5});
  engine::GameObject* road = engine::Instantiate(scene(), gm().roadPfb, level());
  road->transform().SetPosition({0, 0.1f, 6});
  engine::BoxCollider* shed = Box({0, 1, 7}, {1, 2, 1});
  shed->gameObject().SetLayer(scene().layers().IndexOf("DiscardBrick"));
  MakeRunner(false);
  GiveBricks(7);

  EyeSettings settings;
  settings.ahead = 40.0f;
  std::optional<Sight> sight = LookAtCourse(scene(), settings);
  ASSERT_TRUE(sight);
  EXPECT_NEAR(sight->feetY, 0.0f, 0.01f);
  EXPECT_EQ(sight->bricks, 7);
  EXPECT_FALSE(sight->finishApproach);
  EXPECT_FLOAT_EQ(sight->runnerRadius, runner_test::kRunnerRadius);
  EXPECT_FLOAT_EQ(sight->runSpeed, runner_test::kMoveSpeed);

  struct Expect {
    float distance;
    float ground;
    float hazard;
    bool tower;
  };
  const Expect expected[] = {
      {-0.5f, 0.0f, kNothing, false},  // behind the runner
      {0.0f, 0.0f, kNothing, false},   // under it: its own capsule is not ground
      {5.0f, 0.0f, kNothing, false},   // a loose brick is no obstacle
      {6.0f, 0.0f, kNothing, false},   // nor the road it laid
      {7.0f, 0.0f, kNothing, false},   // nor a brick it shed
      {9.5f, kNothing, kNothing, false}, {14.0f, 0.0f, 0.6f, false},
      {17.0f, 0.0f, 0.95f, false},     // a hazard that is a trigger still hurts
      {18.5f, 0.0f, kNothing, false},  // the pad is part of the floor
      {25.0f, 1.0f, kNothing, false},  // round the corner: x = 5
      {31.5f, 3.0f, kNothing, true},   // x = 11.5
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.distance);
    const CourseSample& s = At(*sight, e.distance);
    ExpectHeight(s.ground, e.ground);
    ExpectHeight(s.hazard, e.hazard);
    EXPECT_EQ(s.tower, e.tower);
  }
}

TEST_F(CourseEyeTest, FollowsTheSegmentTheRunnerIsOnAndStopsOverTheFinishPoint) {
  BuildCourse({{0, 0, 0}, {0, 0, 20}, {10, 0, 20}}, 3);
  Ground({5, 0.5f, 20}, {10, 1, 2.6f});         // east of the corner, height 1
  Ground({17.5f, 7.5f, 20}, {3, 3, 3}, "End");  // the top layer, under the finish point
  Ground({0, 2, 30}, {2.6f, 4, 20});            // straight on north: not where the runner goes
  MakeRunner(false);

  // On the first segment the course ahead turns east at the corner.
  runner_->transform().SetPosition({0, 0, 15});
  std::optional<Sight> sight = LookAtCourse(scene());
  ASSERT_TRUE(sight);
  EXPECT_FLOAT_EQ(At(*sight, 8.0f).ground, 1.0f);  // x = 3, not z = 23

  // On the second segment: ahead is east, behind is west.
  runner_->curPathIndex = 2;
  runner_->transform().SetPosition({4, 1, 20});
  sight = LookAtCourse(scene());
  ASSERT_TRUE(sight);
  EXPECT_FLOAT_EQ(At(*sight, -1.0f).ground, 1.0f);
  EXPECT_FLOAT_EQ(At(*sight, 5.0f).ground, 1.0f);

  // Past the last point the runner heads for the finish point (17.5, 9, 20) and stays over it.
  runner_->curPathIndex = 3;
  runner_->transform().SetPosition({12, 3, 20});
  sight = LookAtCourse(scene());
  ASSERT_TRUE(sight);
  EXPECT_TRUE(sight->finishApproach);
  EXPECT_EQ(At(*sight, 3.0f).ground, kNothing);  // x = 15: between the layers
  EXPECT_FLOAT_EQ(At(*sight, 5.5f).ground, 9.0f);
  EXPECT_FLOAT_EQ(At(*sight, 12.0f).ground, 9.0f);
  EXPECT_TRUE(At(*sight, 12.0f).tower);
}

TEST_F(CourseEyeTest, SeesNothingWithoutARunnerOrWithoutSamples) {
  BuildCourse({{0, 0, 0}, {0, 0, 20}}, 3);
  EXPECT_FALSE(LookAtCourse(scene()));
  MakeRunner(false);
  EXPECT_TRUE(LookAtCourse(scene()));
  EyeSettings none;
  none.sampleStep = 0.0f;
  EXPECT_FALSE(LookAtCourse(scene(), none));
  EXPECT_EQ(logs().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(logs().Contains("autoplay: the eye needs a sample step"));
}

// The policy at the pointer of the game's own runner, frame by frame, over a gap of 4, a spike
// bar and a step up of 1.5: it crosses all three without a hit and ends on the upper floor.
TEST_F(CourseEyeTest, ThePolicyTakesTheRunnerOverAGapASpikeAndAStep) {
  BuildCourse({{0, 0, 0}, {0, 0, 80}}, 3);
  Ground({0, -0.5f, 4}, {2.6f, 1, 12});   // z -2..10
  Ground({0, -0.5f, 21}, {2.6f, 1, 14});  // z 14..28
  Box({0, 0.3f, 20}, {2.4f, 0.6f, 0.4f}, "Forbid");
  Ground({0, 0.25f, 44}, {2.6f, 2.5f, 32});  // z 28..60, top 1.5
  MakeRunner(true);
  GiveBricks(60);
  gm().isStart = true;

  HoldPolicy policy;
  bool hit = false;
  int frames = StepUntil(
      [&] {
        std::optional<Sight> sight = LookAtCourse(scene());
        if (!sight) return true;
        Hold(policy.Decide(*sight).hold);
        hit = hit || runner_->isForbidBack();
        return gm().isOver || runner_->transform().position().z > 45.0f;
      },
      900, kDt);
  EXPECT_LT(frames, 900);
  EXPECT_FALSE(hit);
  EXPECT_FALSE(gm().isOver);
  EXPECT_NEAR(runner_->transform().position().y, 1.5f, 0.05f);
  EXPECT_GE(runner_->blockCount, 10);  // it held only where it had to
}

}  // namespace
}  // namespace brick::autoplay
