// The worst case of shed bricks, shared by the worst-frame benchmark and the callgrind probe.
//
// The bot plays level 13 (template 12, the hardest) from the start tap. On the spill frame the
// runner has taken every pickup of the level: the script hands it each loose brick still on the
// course and as many more (copies of the revive's brick) as the dispensers' piles hold, the way
// a pickup hands a brick to AddBlock, all in one brick style. Then it is hit at that full stack
// (through the trap platform's shedding, which sheds what a hazard does, without the push), and
// hit again each time a hurt state would be over, every half second, until it carries nothing:
// the level then holds every brick it had as shed bricks, the most it can hold, the first
// spills still tumbling or resting while the later ones fall.
//
// For the curve of cost against shed bricks, a given number is instead shed all at once on the
// spill frame (the stack cut or topped up to it, and hit until empty within the frame): more
// bricks falling and landing together than one hit can shed.
//
// A frame is what a player's frame pays: the pending sync of the scene into the physics world,
// the step (physics, updates, tweens, late updates, animators, widgets) and the frame's draw
// list with its instance batches. The bot's eye runs between the sync and the step, untimed; it
// stands in for the player's finger, and the sync before it leaves it nothing to pay.
#pragma once

#include "autoplay/autoplay_bot.h"
#include "game/game_session.h"

#include <memory>
#include <optional>

namespace engine {
class Scene;
}

namespace brick::bench {

// Seconds of one frame by the wall clock and by the game thread's CPU clock. The machines the
// benchmarks run on are shared: the wall clock also counts the time the thread waited for a
// core, the CPU clock only the frame's own work.
struct FrameTime {
  double wall = 0.0;
  double cpu = 0.0;
};

class ShedSpill {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;
  // 0 for every brick the level holds.
  static constexpr int kLevelsMost = 0;

  // `shedBricks` is the stack shed all at once on the spill frame, or kLevelsMost for the hits
  // of the game's rules; the bricks have style `brickStyle` (a box for style 0).
  ShedSpill(int shedBricks, int brickStyle);
  ~ShedSpill();

  // A new session played up to the spill, which the next Frame() starts with. False (logged)
  // when the run did not get there.
  bool Build();
  // One frame in three parts, the spill's first when called right after Build(): the spill when
  // it is due and the pending sync, then the bot (not the frame's cost), then the step and the
  // draw list.
  void BeginFrame();
  void Act();
  void FinishFrame();
  // The three parts, returning the time of the first and the last.
  FrameTime Frame();
  // Bricks the level holds: loose ones at the build and those of the dispensers' piles.
  int levelBricks() const { return levelBricks_; }
  // The stack that the spill frame began to shed.
  int shedBricks() const { return shed_; }
  size_t bodies() const;
  // The run has ended (a fall, or a hazard met with no bricks left).
  bool runOver() const;
  engine::Scene& scene() { return session_->scene(); }

 private:
  bool PlayToSpill();
  int CountLevelBricks();
  void TopUpStack(int count);

  int wanted_;
  int style_;
  int levelBricks_ = 0;
  long framesSinceSpill_ = 0;
  int shed_ = 0;
  bool spillDue_ = false;
  std::unique_ptr<GameSession> session_;
  std::optional<engine::ContextBinding> bound_;  // the session's, for the calls between steps
  autoplay::AutoplayBot bot_;
};

}  // namespace brick::bench
