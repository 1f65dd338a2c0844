// What the autoplay bot sees of a run in one frame: the runner's feet, how fast it moves, the
// bricks it carries, and the course ahead of it as a row of height samples.
//
// Plain data, filled by CourseEye from the scene and read by the hold policy, so the policy can
// be tried on made-up courses. Everything here is something a player watching the screen knows:
// where the runner is and where it is heading, the bricks on its back, the road, gaps, steps,
// hazards and the finish tower in front of it. Nothing of the game's hidden state goes in.
//
// Units: world units and seconds; heights are world y.
#pragma once

#include <limits>
#include <vector>

namespace brick::autoplay {

// Height of a column with nothing in it: a gap, or past the end of what was looked at.
inline constexpr float kNothing = -std::numeric_limits<float>::infinity();

// One column of the course at a distance along it from the runner.
struct CourseSample {
  // Top of the highest solid surface the runner can stand on here (road, platform, a finish
  // step), or kNothing over a gap.
  float ground = kNothing;
  // Top of the highest hazard here, or kNothing.
  float hazard = kNothing;
  // The highest surface here is a step of the finish tower.
  bool tower = false;
};

struct Sight {
  float feetY = 0.0f;           // the runner's feet (its origin)
  float verticalSpeed = 0.0f;   // up is positive
  float runSpeed = 6.0f;        // the runner's own horizontal speed, released
  float runnerRadius = 0.35f;   // half the runner's width: how far ahead of its centre it touches
  int bricks = 0;               // carried
  bool finishApproach = false;  // past the last course point, on the way up the finish tower

  // Samples every `sampleStep` along the course as the runner will run it, round the turns and
  // straight on past the last course point. samples[i] lies (i - behind) * sampleStep ahead of
  // the runner's centre, so the first `behind` samples are behind it and samples[behind] is under
  // it.
  float sampleStep = 0.1f;
  int behind = 0;
  std::vector<CourseSample> samples;

  // Signed distance of sample i from the runner's centre.
  float DistanceOf(int i) const { return static_cast<float>(i - behind) * sampleStep; }
};

}  // namespace brick::autoplay
