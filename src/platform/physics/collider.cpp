/*
 * Enters a collider into its scene's physics world on enable, takes it out on disable, and looks
 * up its owning body on demand.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace engine {

void Collider::SetTrigger(bool trigger) {
  trigger_ = trigger;
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object, so a body there wins over a parent's; a disabled body is
  // passed over and the walk continues upwards.
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    for (const auto& component : o->components())
      if (auto* body = ComponentAs<Rigidbody>(component.get()); body && body->isActiveAndEnabled())
        return body;
  return nullptr;
}

const std::string& Collider::tag() const {
  return gameObject().tag();
}

bool Collider::CompareTag(std::string_view tag) const {
  return gameObject().CompareTag(tag);
}

void Collider::OnEnable() {
  scene().physics().AddCollider(*this);
}

void Collider::OnDisable() {
  scene().physics().RemoveCollider(*this);
}

}  // namespace engine
