// The busiest moment of the hardest shipped level, shared by the frame benchmark and the
// callgrind probe.
//
// The bot plays level 13 (template 12, the hardest: gaps, steps, six hazards, trap platforms,
// a bounce pad and four brick dispensers) from the start tap as a person would: it picks up the
// loose bricks and the dispensers' piles, breaks the trap platforms, and climbs the finish tower
// holding the pointer, laying a road piece every few frames. Each piece stands for roadTime and
// falls for two seconds more, so the frame of the climb with the most pieces alive comes once
// the runner has laid for about four seconds while carrying the most bricks of its run.
//
// On that frame the script puts a brick dispenser and a laser gate, copies of the shipped
// pieces, in the runner's way, as the level build places the course. From then on only the
// game acts: the runner's own contacts open the dispenser, which slides and drops piles, and
// hit the gate, which sheds the runner's share of bricks (a full spill, since it carries the
// most it ever does) as bodies that tumble onto the falling road. The busiest frame is the
// frame after that with the most rigid bodies in the world.
//
// The same seed plays the same run, so every Build() stops on the same frame; the first one
// plays the run once more to find it.
#pragma once

#include "autoplay/autoplay_bot.h"
#include "game/game_session.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace engine {
class Scene;
}

namespace brick::bench {

class BusiestMoment {
 public:
  // Frame time of every frame, in seconds.
  static constexpr float kFrameTime = 1.0f / 60.0f;

  BusiestMoment();
  ~BusiestMoment();

  // Starts a new session and plays it up to the frame before the busiest frame. False (logged)
  // when the game did not start or the moment never came.
  bool Build();

  // One core frame: the bot sets the pointer, then the session steps (physics, components,
  // tweens, animators, widgets). Only the step is the frame's cost; the bot stands in for the
  // player's finger.
  void SetPointer();
  void StepCore();

  engine::Scene& scene() { return session_->scene(); }
  // Frames stepped since the level was built.
  long frame() const { return frame_; }
  // Number of the busiest frame, counting the first frame after the level build as 1; Build()
  // stops before it, so the next frame stepped is that one.
  long busiestFrame() const { return busiestFrame_; }

  // Road pieces laid and not yet gone, shed bricks in the level, and rigid bodies in the world.
  int roadPieces() const;
  int shedBricks() const;
  size_t bodies() const;

 private:
  bool StartLevel();
  void Frame();
  // Plays the run once, finding the frame to place the pieces on and the busiest frame.
  bool FindMoment();
  // The dispenser and the laser gate, in the runner's way.
  bool PlacePieces();

  std::unique_ptr<GameSession> session_;
  std::optional<engine::ContextBinding> bound_;  // the session's, for the calls between steps
  autoplay::AutoplayBot bot_;
  long frame_ = 0;
  long placeFrame_ = -1;
  long busiestFrame_ = -1;
};

}  // namespace brick::bench
