/*
 * Forwards each call on a sequence handle to the manager that made it, passing the id so that the
 * manager can look the sequence up; with no manager set, a call does nothing.
 */
#include "platform/tween/tween_sequence.h"

#include "platform/tween/tween_manager.h"

#include <utility>

namespace engine {

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (manager_) manager_->AppendInterval(id_, seconds);
  // Returned even when the handle is empty, so a chain of calls needs no checks.
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
  if (manager_) manager_->AppendCallback(id_, std::move(fn));
  return *this;
}

TweenSequence& TweenSequence::Append(Tween tween) {
  if (manager_) manager_->AppendTween(id_, tween, false);
  return *this;
}

TweenSequence& TweenSequence::Join(Tween tween) {
  if (manager_) manager_->AppendTween(id_, tween, true);
  return *this;
}

TweenSequence& TweenSequence::OnComplete(std::function<void()> fn) {
  if (manager_) manager_->SetOnComplete(id_, std::move(fn));
  return *this;
}

void TweenSequence::Kill() {
  if (manager_) manager_->Kill(id_);
}

bool TweenSequence::IsActive() const {
  return manager_ && manager_->IsActive(id_);
}

}  // namespace engine
