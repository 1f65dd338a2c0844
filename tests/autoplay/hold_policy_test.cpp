// The hold policy on made-up courses: each case is a picture of the course around the runner
// and the one answer a sensible player gives to it.
#include "autoplay/hold_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace brick::autoplay {
namespace {

using Course = std::function<CourseSample(float distance)>;

CourseSample Floor(float top) {
  return {top, kNothing, false};
}
CourseSample Gap() {
  // The gap cases depend on a default sample having no ground and no hazard.
  return {};
}
// The ground stays in the sample beneath the hazard: Hazard(0.0f, 0.6f) is floor at 0 with
// something harmful up to 0.6.
CourseSample Hazard(float floor, float top) {
  return {floor, top, false};
}
CourseSample Step(float top) {
  return {top, kNothing, true};
}

// Ground at height 0 everywhere except over [from, to), where `there` is.
Course FlatExcept(float from, float to, CourseSample there) {
  // The range is half-open, so FlatExcept(0, 0, Gap()) is unbroken floor. Capturing by value keeps
  // the course usable after this call returns.
  return [=](float d) { return d >= from && d < to ? there : Floor(0.0f); };
}

// A finish tower beyond `at`: steps 3 units long and 3 high, the top one (`layers`) going on
// without end, as the route does once the runner stops over the finish point.
Course TowerFrom(float at, int layers) {
  return [=](float d) {
    if (d < at) return Floor(0.0f);
    // With `at` 2 and five layers, distance 6 gives 4 / 3, cut to 1, plus 1: layer 2, top 6. From
    // distance 14 on the layer stays at 5, top 15. The return above keeps negative distances out
    // of the cast.
    int layer = std::min(static_cast<int>((d - at) / 3.0f) + 1, layers);
    return Step(3.0f * static_cast<float>(layer));
  };
}

// Cases are filled in by position, so the order of the fields matters. The last two have defaults,
// but a case that sets finishApproach must give verticalSpeed first.
struct Situation {
  std::string name;
  float feet;
  int bricks;
  Course course;
  bool expectHold;
  HoldReason expectReason;
  float verticalSpeed = 0.0f;
  bool finishApproach = false;
};

Sight SightOf(const Situation& s) {
  Sight sight;
  sight.feetY = s.feet;
  sight.verticalSpeed = s.verticalSpeed;
  sight.bricks = s.bricks;
  sight.finishApproach = s.finishApproach;
  sight.sampleStep = 0.1f;
  sight.behind = 10;
  // Sample 10 is the runner's own place, so 171 samples 0.1 apart run from 1 unit behind to 16
  // ahead. The step and the count behind must be set before DistanceOf is used. A course edge at
  // 99 lies past the last sample and so means "for as far as the bot sees".
  for (int i = 0; i <= 170; ++i) sight.samples.push_back(s.course(sight.DistanceOf(i)));
  return sight;
}

class HoldPolicyCases : public ::testing::TestWithParam<Situation> {};

TEST_P(HoldPolicyCases, GivesTheSensibleAnswer) {
  const Situation& s = GetParam();
  // A new policy for each case, so no answer can depend on the case before it.
  HoldDecision decision = HoldPolicy{}.Decide(SightOf(s));
  EXPECT_EQ(decision.hold, s.expectHold);
  // The reason is checked too, because not holding alone can't tell a safe landing from having no
  // bricks.
  EXPECT_EQ(decision.reason, s.expectReason);
}

// Many cases come in pairs that change one thing: the gap under the runner is held over with 20
// bricks and not with 0, and a step of 1.5 calls for a climb at 1.2 units but not yet at 6. Gaps
// under the runner start at -0.05 rather than 0, so that rounding can't put the sample at distance
// 0 outside them. In ClimbingTheTower the runner at 4 is above the step beneath it, top 3, but
// below the next, top 6, which starts 1 unit ahead.
const std::vector<Situation> kSituations = {
    {"RoadAhead", 0.0f, 20, FlatExcept(0, 0, Gap()), false, HoldReason::SafeLanding},
    {"GapStartsUnderTheRunner", 0.0f, 20, FlatExcept(-0.05f, 4.0f, Gap()), true,
     HoldReason::NoLanding},
    {"GapStillAhead", 0.0f, 20, FlatExcept(2.0f, 5.0f, Gap()), false, HoldReason::SafeLanding},
    {"GapWithoutBricks", 0.0f, 0, FlatExcept(-0.05f, 4.0f, Gap()), false, HoldReason::NoBricks},
    {"HighOverAGapNearItsFarSide", 2.5f, 20, FlatExcept(-3.0f, 1.0f, Gap()), false,
     HoldReason::SafeLanding},
    {"LowOverAGapFarFromItsFarSide", 0.3f, 20, FlatExcept(-1.0f, 3.0f, Gap()), true,
     HoldReason::NoLanding},
    {"StepUpClose", 0.0f, 20, FlatExcept(1.2f, 99.0f, Floor(1.5f)), true, HoldReason::Climb},
    {"StepUpFar", 0.0f, 20, FlatExcept(6.0f, 99.0f, Floor(1.5f)), false, HoldReason::SafeLanding},
    {"AboveTheStepsTop", 1.8f, 20, FlatExcept(0.2f, 99.0f, Floor(1.5f)), false,
     HoldReason::SafeLanding},
    {"StepDownAhead", 0.0f, 20, FlatExcept(0.5f, 99.0f, Floor(-1.5f)), false,
     HoldReason::SafeLanding},
    {"FallingFastOntoLowerGround", 3.0f, 20, FlatExcept(-1.0f, 99.0f, Floor(-2.0f)), false,
     HoldReason::SafeLanding, -8.0f},
    {"HazardClose", 0.0f, 20, FlatExcept(1.0f, 1.4f, Hazard(0.0f, 0.6f)), true, HoldReason::Climb},
    {"HazardFar", 0.0f, 20, FlatExcept(5.0f, 5.4f, Hazard(0.0f, 0.6f)), false,
     HoldReason::SafeLanding},
    {"HazardWithoutBricks", 0.0f, 0, FlatExcept(1.0f, 1.4f, Hazard(0.0f, 0.6f)), false,
     HoldReason::NoBricks},
    {"OverAHazardThatGoesOn", 0.9f, 20, FlatExcept(-0.3f, 2.0f, Hazard(0.0f, 0.6f)), true,
     HoldReason::NoLanding},
    {"PastAHazard", 0.9f, 20, FlatExcept(-1.0f, -0.6f, Hazard(0.0f, 0.6f)), false,
     HoldReason::SafeLanding},
    {"TowerAheadClose", 0.0f, 20, TowerFrom(2.0f, 5), true, HoldReason::Climb},
    {"TowerAheadFar", 0.0f, 20, TowerFrom(8.0f, 5), false, HoldReason::SafeLanding},
    {"ClimbingTheTower", 4.0f, 20, TowerFrom(-2.0f, 5), true, HoldReason::Finish, 0.0f, true},
    {"AboveTheTowersTopStep", 15.3f, 20, TowerFrom(-13.0f, 5), false, HoldReason::SafeLanding, 0.0f,
     true},
    {"ClimbingTheTowerWithoutBricks", 4.0f, 0, TowerFrom(-2.0f, 5), false, HoldReason::NoBricks,
     0.0f, true},
};

// The case names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Situations, HoldPolicyCases, ::testing::ValuesIn(kSituations),
                         [](const auto& info) { return info.param.name; });

// SightOf doesn't read the expected hold and reason, so those values in the situations below have
// no effect here.
TEST(HoldPolicy, LandingHeightIsTheGroundTheRunnerComesDownOn) {
  HoldPolicy policy;
  Situation overDrop{
      "", 2.0f, 20, FlatExcept(-1.0f, 99.0f, Floor(-1.5f)), false, HoldReason::SafeLanding};
  // With no landing found, 99 takes the missing value's place and the comparison fails in the
  // ordinary way.
  EXPECT_FLOAT_EQ(policy.LandingHeight(SightOf(overDrop)).value_or(99.0f), -1.5f);
  // Into a wall: a step higher than the feet ever were.
  Situation intoWall{"", 0.5f, 20, FlatExcept(-1.0f, 0.6f, Gap()), false, HoldReason::NoLanding};
  // Replaces the course given above, whose far side was at height 0. Now it stands at 1.0, above
  // feet at 0.5, so the falling runner meets its side and not its top.
  intoWall.course = [](float d) { return d < 0.6f ? Gap() : Floor(1.0f); };
  EXPECT_FALSE(policy.LandingHeight(SightOf(intoWall)).has_value());
  // Nothing below: the fall goes past the losing height.
  Situation noGround{"", 0.0f, 20, [](float) { return Gap(); }, true, HoldReason::NoLanding};
  EXPECT_FALSE(policy.LandingHeight(SightOf(noGround)).has_value());
}

}  // namespace
}  // namespace brick::autoplay
