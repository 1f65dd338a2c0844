// A rigid body: makes its object move under gravity, forces and contacts.
//
// Contract:
//   - A body is dynamic (or kinematic, if asked). A mass of 0 or less set by code is clamped to
//     kMinMass: it never makes the body static. Static things are colliders with no body above.
//   - Every collider on the body's object or below it (down to the next body) belongs to it; they
//     form one shape that turns about the volume-weighted centre of its solid colliders.
//   - After each fixed step the body's world pose is copied to its object's Transform. Code may
//     set the transform at any time; the body is moved there before the next step and keeps its
//     velocity (this is how the runner's own movement and physics add up).
//   - Setters and AddForce take effect at the next fixed step; velocity() returns the velocity
//     after the last step, or the one set since.
// The body is in the world while the component is enabled on an active object: removing or
// disabling the component takes it out at once, destroying the object when the object goes.
#pragma once

#include "platform/scene/component.h"

#include <glm/vec3.hpp>

namespace engine {

namespace detail {
class BulletWorld;
struct BodyRecord;
}  // namespace detail

// How AddForce treats its vector.
enum class ForceMode {
  // A force in newtons, acting during the next fixed step: an impulse of F × the fixed step.
  Force,
  // An impulse in newton seconds, applied at the next fixed step.
  Impulse,
  // A change of velocity in world units per second, whatever the mass.
  VelocityChange,
};

class Rigidbody final : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<Rigidbody>& f);

  // The longest and default sleep delay, in seconds.
  static constexpr float kLongestSleepDelay = 2.0f;
  // The mass a body gets when code gives it 0 or less, in kilograms.
  static constexpr float kMinMass = 1e-7f;

  // Mass in kilograms (default 1). Values <= 0 become kMinMass; NaN or infinity is refused.
  float mass() const { return mass_; }
  void SetMass(float mass);

  // Whether gravity (0, -9.81, 0) pulls the body (default true).
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);

  // Linear drag per second (default 0): each fixed step divides the velocity by
  // (1 + drag × step). Negative values are refused.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  // The same for the angular velocity (default 0.05).
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  // Seconds a body must stay nearly still (under 0.8 units per second and 1 radian per second)
  // before it sleeps, from more than 0 up to 2 (the default). Other values are refused. A delay
  // under 2 s counts only while the body touches something solid: one as still at the top of a
  // hop keeps falling.
  float sleepDelay() const { return sleepDelay_; }
  void SetSleepDelay(float seconds);
  // A sleeping body stays where it is and costs the step nothing until a moving body touches
  // it, code moves it, or a velocity or force is given to it. As of the last fixed step.
  bool isSleeping() const;

  // A kinematic body is moved only by code; it pushes dynamic bodies and feels nothing.
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);

  // Per world axis: a frozen axis gets no rotation about it (no angular velocity, no torque).
  glm::bvec3 freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(glm::bvec3 freeze);
  // Per world axis: a frozen axis gets no motion along it from forces, gravity or contacts.
  glm::bvec3 freezePosition() const { return freezePosition_; }
  void SetFreezePosition(glm::bvec3 freeze);

  // Linear velocity of the body's centre of mass, world units per second.
  glm::vec3 velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& velocity);
  // Angular velocity, radians per second about each world axis.
  glm::vec3 angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const glm::vec3& velocity);

  // Pushes the body's centre of mass at the next fixed step; several calls add up.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::BulletWorld;

  void MarkSettingsChanged() { settingsChanged_ = true; }

  float mass_ = 1.0f;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float sleepDelay_ = kLongestSleepDelay;
  bool kinematic_ = false;
  glm::bvec3 freezeRotation_{false};
  glm::bvec3 freezePosition_{false};

  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  // Waiting for the next fixed step.
  bool velocitySet_ = false;
  bool angularVelocitySet_ = false;
  glm::vec3 pendingImpulse_{0.0f};         // newton seconds
  glm::vec3 pendingVelocityChange_{0.0f};  // world units per second
  bool settingsChanged_ = true;

  detail::BodyRecord* record_ = nullptr;  // set while the body is in the world
};

}  // namespace engine
