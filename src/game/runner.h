// The runner as the level, the camera and the carry label see it.
//
// The runner itself (Player, in player/) reads the level and moves itself; the level only places
// it, resumes a lost run and hands it bricks, the camera follows its points and the label counts
// its bricks. The screens read its run state here too. Player is the only runner: code above the
// level that needs more of it takes Player::InPlay.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace brick {

class Runner : public engine::Component {
 public:
  // Set in the runner template.
  engine::Ref<engine::GameObject> cameraPoint;  // the follow camera tracks this node
  engine::Ref<engine::GameObject> winPoint;     // the camera takes this rotation at the win

  // Run state.
  int curPathIndex = 0;  // course point being run to; the level build sets 1
  int blockCount = 0;    // bricks carried; always the length of the stack
  int score = 0;         // bricks picked up in this run
  int scoreSaved = 0;    // of those, how many a result screen has added to the saved total

  // Puts `block` on top of the carried stack, without its colliders and rigid body.
  virtual void AddBlock(engine::GameObject* block) = 0;
  // Shows the running animation, as a resumed run starts.
  virtual void ShowRunning() = 0;
};

}  // namespace brick
