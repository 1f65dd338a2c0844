#include "platform/anim/animator_system.h"

#include "platform/anim/animator.h"
#include "platform/scene/game_object.h"

#include <algorithm>

namespace engine {

AnimatorSystem::AnimatorSystem(Scene&) {}

void AnimatorSystem::Join(Animator* animator) {
  auto at = std::upper_bound(
      live_.begin(), live_.end(), animator,
      [](const Animator* a, const Animator* b) { return a->creationOrder_ < b->creationOrder_; });
  live_.insert(at, animator);
}

void AnimatorSystem::Leave(Animator* animator) {
  auto it = std::find(live_.begin(), live_.end(), animator);
  if (it != live_.end()) live_.erase(it);
}

void AnimatorSystem::Advance(float dt) {
  // Animators that leave during the pass stay allocated until the end of the frame (the scene
  // frees removed components and destroyed objects at step 8), so the copy may point at them;
  // their live flag tells that they left.
  advancing_ = live_;
  for (Animator* animator : advancing_) {
    if (!animator->live_ || animator->gameObject().destroyPending()) continue;
    animator->Advance(dt);
  }
}

}  // namespace engine
