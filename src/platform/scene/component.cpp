/*
 * Reaches the transform and scene through the owning object, which also reruns the
 * OnEnable/OnDisable pass when the enabled flag really changes.
 */
#include "platform/scene/component.h"

#include "platform/scene/game_object.h"

namespace engine {

Transform& Component::transform() const {
  return owner_->transform();
}

Scene& Component::scene() const {
  return owner_->scene();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Attach there is no owner, so the flag is only stored.
  if (owner_) owner_->UpdateLiveness();
}

bool Component::isActiveAndEnabled() const {
  return !removed_ && enabled_ && owner_ && owner_->activeInHierarchy();
}

}  // namespace engine
