/*
 * Forwards each handle call to the manager with the stored id; an empty handle has no manager, so
 * its calls do nothing.
 */
#include "platform/tween/tween.h"

#include "platform/tween/tween_manager.h"

#include <utility>

namespace engine {

Tween& Tween::SetEase(Ease ease) {
  if (manager_) manager_->SetEase(id_, ease);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (manager_) manager_->SetOnComplete(id_, std::move(fn));
  return *this;
}

void Tween::Kill() {
  if (manager_) manager_->Kill(id_);
}

bool Tween::IsActive() const {
  return manager_ && manager_->IsActive(id_);
}

}  // namespace engine
