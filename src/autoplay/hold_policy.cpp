#include "autoplay/hold_policy.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace brick::autoplay {

namespace {

// Samples whose distance from the runner's centre lies in [from, to].
struct SampleRange {
  int first = 0;
  int last = -1;  // inclusive; last < first when empty
};

SampleRange SamplesBetween(const Sight& sight, float from, float to) {
  int count = static_cast<int>(sight.samples.size());
  auto index = [&](float d) { return d / sight.sampleStep + static_cast<float>(sight.behind); };
  SampleRange r;
  r.first = std::max(0, static_cast<int>(std::ceil(index(from) - 1e-4f)));
  r.last = std::min(count - 1, static_cast<int>(std::floor(index(to) + 1e-4f)));
  return r;
}

// Where a released runner is `distance` further on: its feet, `distance` / speed seconds later.
float FallenFeet(const Sight& sight, float gravity, float distance) {
  float t = distance / std::max(sight.runSpeed, 0.1f);
  return sight.feetY + sight.verticalSpeed * t - 0.5f * gravity * t * t;
}

}  // namespace

HoldDecision HoldPolicy::Decide(const Sight& sight) const {
  if (sight.bricks <= 0) return {false, HoldReason::NoBricks};
  if (sight.finishApproach) {
    if (!LandsOnTowerTop(sight)) return {true, HoldReason::Finish};
    return {false, HoldReason::SafeLanding};
  }
  if (MustClimb(sight)) return {true, HoldReason::Climb};
  if (!LandingHeight(sight)) return {true, HoldReason::NoLanding};
  return {false, HoldReason::SafeLanding};
}

bool HoldPolicy::LandsOnTowerTop(const Sight& sight) const {
  float top = kNothing;
  for (const CourseSample& s : sight.samples)
    if (s.tower) top = std::max(top, s.ground);
  std::optional<float> landing = LandingHeight(sight);
  return top != kNothing && landing && *landing >= top - stepTolerance;
}

bool HoldPolicy::MustClimb(const Sight& sight) const {
  // What the runner stands on now (the highest ground under its body); ground ahead is an
  // obstacle only where it rises above that. Over a gap every surface ahead is one: the runner
  // has to come onto it from above.
  float base = kNothing;
  SampleRange under = SamplesBetween(sight, -sight.runnerRadius, sight.runnerRadius);
  for (int i = under.first; i <= under.last; ++i) base = std::max(base, sight.samples[i].ground);
  SampleRange ahead = SamplesBetween(sight, 0.0f, lookAhead);
  for (int i = ahead.first; i <= ahead.last; ++i) {
    const CourseSample& s = sight.samples[i];
    float top = s.hazard;  // a hazard is always in the way
    if (s.ground > base + stepTolerance) top = std::max(top, s.ground);
    if (top == kNothing) continue;
    float rise = top + clearance - sight.feetY;
    if (rise <= 0.0f) continue;
    // The runner's front reaches the obstacle `runnerRadius` before its centre does.
    float room = std::max(0.0f, sight.DistanceOf(i) - sight.runnerRadius - lead);
    if (rise > climbRise * room) return true;
  }
  return false;
}

std::optional<float> HoldPolicy::LandingHeight(const Sight& sight) const {
  const float r = sight.runnerRadius;
  const int steps = static_cast<int>(sight.samples.size()) - sight.behind;
  float before = sight.feetY;  // the feet one sample earlier
  for (int k = 0; k < steps; ++k) {
    const int centre = sight.behind + k;
    const float d = sight.DistanceOf(centre);
    const float feet = FallenFeet(sight, gravity, d);
    if (feet <= fallLimit) return std::nullopt;
    SampleRange body = SamplesBetween(sight, d - r, d + r);
    if (body.last < centre + static_cast<int>(r / sight.sampleStep))
      return std::nullopt;  // the way on has not been seen
    for (int i = body.first; i <= body.last; ++i) {
      const CourseSample& s = sight.samples[i];
      // A hazard anywhere under the body is a hit.
      if (s.hazard >= feet - stepTolerance) return std::nullopt;
      // Ground in front higher than the feet have been is a wall the runner runs into.
      if (i >= centre && s.ground > std::max(before, feet) + stepTolerance) return std::nullopt;
    }
    // It stands again once there is ground under its centre at its feet.
    float ground = sight.samples[centre].ground;
    if (ground >= feet - stepTolerance) return ground;
    before = feet;
  }
  return std::nullopt;
}

}  // namespace brick::autoplay
