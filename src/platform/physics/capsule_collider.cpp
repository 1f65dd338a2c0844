/*
 * Stores a capsule's dimensions, flags each accepted change for a shape rebuild, and hands the
 * physics world a plain copy.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"

#include <cmath>

namespace engine {

void CapsuleCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  // The negated comparison also refuses NaN, which fails every ordering test; isfinite stops
  // infinity. A refused value keeps the old radius and triggers no rebuild.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    log::Error("CapsuleCollider on ", gameObject().name(), ": radius must be >= 0, got ", radius);
    return;
  }
  radius_ = radius;
  MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!(height >= 0.0f) || !std::isfinite(height)) {
    log::Error("CapsuleCollider on ", gameObject().name(), ": height must be >= 0, got ", height);
    return;
  }
  height_ = height;
  MarkShapeChanged();
}

// Values go out unscaled and unclamped, even a height below twice the radius.
ColliderGeometry CapsuleCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.center = center_;
  g.radius = radius_;
  g.height = height_;
  return g;
}

}  // namespace engine
