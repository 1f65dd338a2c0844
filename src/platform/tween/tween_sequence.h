// A handle to a sequence made by TweenManager::Sequence: steps that run one after another, for
// delayed actions (an interval, then a callback) and for moves followed by an action.
//
// Build a sequence in the call that created it: steps can be added only until its first advance.
// Like Tween, the handle is an id with a generation; it never dangles, and once the sequence has
// completed, been killed or died with its owner every call does nothing. A handle must not
// outlive the scene whose TweenManager made it. Timing rules are in tween_manager.h.
#pragma once

#include "platform/tween/tween.h"

#include <functional>

namespace engine {

class TweenSequence {
 public:
  // An empty handle: inactive, every call a no-op.
  TweenSequence() = default;

  // Waits `seconds` (0 or more) before the next step.
  TweenSequence& AppendInterval(float seconds);
  // Calls `fn` when the sequence reaches this point.
  TweenSequence& AppendCallback(std::function<void()> fn);
  // Runs `tween` as the next step: it starts (reads its start value) when the step begins, and
  // the step after it waits until it completes. The tween must be new (not yet advanced, not in
  // another sequence); it then belongs to this sequence, which drives it from now on.
  TweenSequence& Append(Tween tween);
  // Runs `tween` together with the last step, starting when that step starts; the next step
  // waits for both. On an empty sequence, the same as Append.
  TweenSequence& Join(Tween tween);
  // `fn` runs once after the last step, if the owner is still alive. Replaces any earlier one.
  TweenSequence& OnComplete(std::function<void()> fn);
  // Stops the sequence and the tweens appended to it: no later step or OnComplete runs.
  void Kill();
  // Still running.
  bool IsActive() const;

 private:
  friend class TweenManager;
  TweenSequence(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}

  TweenManager* manager_ = nullptr;
  TweenId id_;
};

}  // namespace engine
