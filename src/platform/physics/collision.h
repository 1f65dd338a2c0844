// What a contact handler is told about a contact: the other collider, its body and object, the
// contact points and the relative velocity.
//
// The physics world fills these after a fixed step from a list copied out of the solver and
// hands them to OnCollisionEnter / OnCollisionExit. A Collision and every pointer in it are valid
// only during the call that receives it: do not keep them (keep a Ref<> to the object instead).
#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

// One point where two colliders touch, in world space.
struct ContactPoint {
  // Where the colliders touch: halfway between the two surfaces, in world units.
  glm::vec3 point{0.0f};
  // Unit normal pointing from the other collider towards the receiver's collider: the direction
  // in which the receiver is pushed.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  // Signed distance between the surfaces, in world units; negative when they overlap.
  float separation = 0.0f;
};

struct Collision {
  // The other collider of the contact.
  Collider* collider = nullptr;
  // The rigid body that collider is attached to; null for a static collider.
  Rigidbody* rigidbody = nullptr;
  // The object that carries the other collider.
  GameObject* gameObject = nullptr;
  // The touching points at the start of the step that found the contact; empty on exit.
  std::vector<ContactPoint> contacts;
  // Velocity of the other body minus that of the receiver's body at the start of that step, in
  // world units per second (a static side counts as still). Empty (zero) on exit.
  glm::vec3 relativeVelocity{0.0f};
};

}  // namespace engine
