/*
 * Records what code asks of a body, to be picked up at the next fixed step: the setters touch only
 * this component's members, not Bullet. A value is checked first where it could be bad, and a
 * refused one is logged and leaves the old one in place. Flags and pending sums mark what waits
 * for that step. Enabling and disabling the component take the body into and out of the scene's
 * physics world.
 */
#include "platform/physics/rigidbody.h"

#include "platform/log/log.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <cmath>

namespace engine {
namespace {

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void Rigidbody::SetMass(float mass) {
  // Tested before the clamp: NaN > 0 is false, so a NaN would otherwise become kMinMass without a
  // word.
  if (!std::isfinite(mass)) {
    log::Error("Rigidbody on ", gameObject().name(), ": mass must be finite, got ", mass);
    return;
  }
  // A mass of 0 keeps the body dynamic: static things have no body at all.
  mass_ = mass > 0.0f ? mass : kMinMass;
  MarkSettingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  MarkSettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
  // Written as a negation so that NaN, which fails the comparison, is refused too; isfinite then
  // catches infinity.
  if (!(drag >= 0.0f) || !std::isfinite(drag)) {
    log::Error("Rigidbody on ", gameObject().name(), ": drag must be >= 0, got ", drag);
    return;
  }
  drag_ = drag;
  MarkSettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!(drag >= 0.0f) || !std::isfinite(drag)) {
    log::Error("Rigidbody on ", gameObject().name(), ": angular drag must be >= 0, got ", drag);
    return;
  }
  angularDrag_ = drag;
  MarkSettingsChanged();
}

void Rigidbody::SetSleepDelay(float seconds) {
  if (!(seconds > 0.0f && seconds <= kLongestSleepDelay)) {
    log::Error("Rigidbody on ", gameObject().name(),
               ": the sleep delay must be above 0 and at most ", kLongestSleepDelay, " s, got ",
               seconds);
    return;
  }
  sleepDelay_ = seconds;
}

bool Rigidbody::isSleeping() const {
  // record_ is null outside the world, so it must be tested first; a body that is not in the world
  // counts as awake.
  return record_ && record_->inWorld && record_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::SetKinematic(bool kinematic) {
  kinematic_ = kinematic;
  MarkSettingsChanged();
}

void Rigidbody::SetFreezeRotation(glm::bvec3 freeze) {
  freezeRotation_ = freeze;
  MarkSettingsChanged();
}

void Rigidbody::SetFreezePosition(glm::bvec3 freeze) {
  freezePosition_ = freeze;
  MarkSettingsChanged();
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (!Finite(velocity)) {
    log::Error("Rigidbody on ", gameObject().name(), ": velocity must be finite");
    return;
  }
  velocity_ = velocity;
  // Tells a velocity set to zero from one that was not set.
  velocitySet_ = true;
  // What AddForce gathered before this call still acts on top at the next step.
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
  if (!Finite(velocity)) {
    log::Error("Rigidbody on ", gameObject().name(), ": angular velocity must be finite");
    return;
  }
  angularVelocity_ = velocity;
  angularVelocitySet_ = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Finite(force)) {
    log::Error("Rigidbody on ", gameObject().name(), ": force must be finite");
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      // A force of 10 N adds 10 × 0.02 = 0.2 newton seconds.
      pendingImpulse_ += force * PhysicsWorld::kFixedStep;
      break;
    case ForceMode::Impulse:
      pendingImpulse_ += force;
      break;
    case ForceMode::VelocityChange:
      pendingVelocityChange_ += force;
      break;
  }
}

void Rigidbody::OnEnable() {
  scene().physics().AddBody(*this);
}

void Rigidbody::OnDisable() {
  scene().physics().RemoveBody(*this);
}

}  // namespace engine
