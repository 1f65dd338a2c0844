// Frame time as the game sees it: the clamped time of the current frame and the simulated
// time since the scene started. Advanced only by the frame loop, never by a wall clock, so the
// same frame times give the same run.
//
// A time scale of 0 holds the world still (physics, tweens, animators and every component that
// counts deltaTime()) while a component that must keep moving, a prompt waiting for a tap, reads
// unscaledDeltaTime().
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Longest frame the game is ever handed, in seconds; a longer gap (a breakpoint, a suspended
  // app) is cut to this so that nothing jumps across the course.
  static constexpr float kMaxDeltaTime = 0.333f;

  // Seconds since the last frame, clamped to [0, kMaxDeltaTime], times the time scale.
  float deltaTime() const { return deltaTime_; }
  // Seconds since the last frame, clamped, whatever the time scale.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Multiplies the frame time from the next frame on; 1 by default, 0 holds the world still.
  // Negative or not-a-number values count as 0.
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }
  // Simulated seconds since the scene started, the sum of every scaled frame time.
  double time() const { return time_; }
  // Frames run so far; 0 during the first frame.
  uint64_t frameCount() const { return frameCount_; }

  // Starts a frame of `dt` seconds (clamped). Called by the frame loop only.
  void BeginFrame(float dt);
  // Ends the current frame. Called by the frame loop only.
  void EndFrame() { ++frameCount_; }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  double time_ = 0.0;
  uint64_t frameCount_ = 0;
};

}  // namespace engine
