// The base of every collider: a shape on an object that other shapes touch or pass through.
//
// Contract:
//   - A collider belongs to the nearest enabled Rigidbody on its object or an ancestor
//     (attachedRigidbody()); with none it is static. Static colliders still follow their object
//     when code moves it or a parent: the world reads the new pose before the next step.
//   - The shape is sized by the object's lossy scale (the product of the scales of the chain).
//   - A trigger touches nothing: it reports OnTriggerEnter / OnTriggerExit instead of colliding.
//     A trigger pair needs a rigid body on one side.
//   - The collider is in the world while it is enabled on an active object (SetEnabled switches
//     it off and on at run time); while out of the world it touches nothing and reports nothing.
//   - Its physics layer and tag are those of its object, read live (a layer change takes effect
//     at the next step). Colliders that belong to a body collide with the layer of the body's
//     object; queries test each collider's own layer.
// Shape setters take effect at the next fixed step.
#pragma once

#include "platform/scene/component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Mesh;
class Rigidbody;

namespace detail {
class BulletWorld;
struct ColliderRecord;
}  // namespace detail

// A collider's shape as plain data, in its object's local units before scale.
struct ColliderGeometry {
  enum class Kind { None, Box, Capsule, ConvexHull };
  Kind kind = Kind::None;
  // Offset of the shape's centre from the object's origin (box and capsule).
  glm::vec3 center{0.0f};
  // Box: full size along each local axis.
  glm::vec3 size{0.0f};
  // Capsule along local y: cap radius and total height including the caps.
  float radius = 0.0f;
  float height = 0.0f;
  // Convex hull: the points it wraps, relative to the object's origin.
  std::vector<glm::vec3> points;
  // Convex hull: the mesh the points were read from, if any. Colliders of one mesh at one scale
  // share one shape, built once.
  std::shared_ptr<const Mesh> mesh;
};

class Collider : public Component {
 public:
  bool isTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);

  // The nearest enabled rigid body on this object or an ancestor; null for a static collider.
  Rigidbody* attachedRigidbody() const;

  // The object's tag.
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // The shape the physics world builds; Kind::None (after logging why) if it cannot be built.
  virtual ColliderGeometry geometry() const = 0;
  // The mesh that geometry() would read its points from, which colliders of one scale share one
  // shape of; null for every other shape. Lets the world find a shape already built without
  // copying the points.
  virtual const Mesh* shapeMesh() const { return nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Derived setters call this so that the world rebuilds the shape.
  void MarkShapeChanged() { shapeChanged_ = true; }

 private:
  friend class detail::BulletWorld;

  bool trigger_ = false;
  bool shapeChanged_ = true;
  detail::ColliderRecord* record_ = nullptr;  // set while the collider is in the world
};

}  // namespace engine
