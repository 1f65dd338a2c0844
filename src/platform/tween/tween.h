// A handle to one tween (a position, rotation or value tween) made by TweenManager.
//
// The handle is a small value: copy it freely and keep it across frames. It holds an id with a
// generation, never a pointer into the tween, so it cannot dangle: once its tween has completed,
// been killed or died with its owner, IsActive() reads false and every other call does nothing.
// A handle must not outlive the scene whose TweenManager made it.
#pragma once

#include "platform/tween/ease.h"

#include <cstdint>
#include <functional>

namespace engine {

class TweenManager;

// Slot index plus generation; generation 0 is never handed out, so a zero id is always stale.
struct TweenId {
  uint32_t index = 0;
  uint32_t generation = 0;
};

class Tween {
 public:
  // An empty handle: inactive, every call a no-op.
  Tween() = default;

  // Sets the easing curve (Ease::OutQuad unless set); it applies from the next advance.
  Tween& SetEase(Ease ease);
  // `fn` runs once, right after the end value is written, if the owner is still alive. Replaces
  // any earlier OnComplete. It does not run when the tween is killed or dies with its owner.
  Tween& OnComplete(std::function<void()> fn);
  // Stops the tween where it is, without writing the end value or running OnComplete. For a
  // tween appended to a sequence, this kills the sequence too.
  void Kill();
  // Still running (or waiting for its turn in a sequence).
  bool IsActive() const;

 private:
  friend class TweenManager;
  friend class TweenSequence;
  Tween(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}

  TweenManager* manager_ = nullptr;
  TweenId id_;
};

}  // namespace engine
