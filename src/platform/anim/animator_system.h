// The animators of a scene: which are live, and advancing them at step 7 of the frame loop.
//
// An Animator joins when it becomes active and enabled and leaves when it stops; the system
// never owns one. Advance(dt) advances every animator that was live when it began, in the order
// the animators were created, skipping any that left meanwhile (disabled, removed, or on an
// object being destroyed). An animator that becomes live during Advance (made by an animation
// event, say) first advances in the next frame. See Animator for what one advance does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Scene;
class Animator;

class AnimatorSystem {
 public:
  explicit AnimatorSystem(Scene& scene);
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;

  // Step 7 of the frame: `dt` is the frame time in seconds.
  void Advance(float dt);

  // Number of live animators, for tests and benchmarks.
  size_t liveCount() const { return live_.size(); }

 private:
  friend class Animator;

  uint64_t NextCreationOrder() { return nextCreationOrder_++; }
  void Join(Animator* animator);
  void Leave(Animator* animator);

  std::vector<Animator*> live_;       // in creation order
  std::vector<Animator*> advancing_;  // copy of live_ taken by Advance, reused
  uint64_t nextCreationOrder_ = 0;
};

}  // namespace engine
