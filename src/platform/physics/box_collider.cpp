/*
 * Setters that store a box collider's centre and size and flag its shape as changed, and the
 * geometry record that shapes are built from.
 */
#include "platform/physics/box_collider.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"

#include <cmath>

namespace engine {

void BoxCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  MarkShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  // The negated test also refuses NaN, and the sum catches infinities; a refused size leaves the
  // old one.
  if (!(size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f) ||
      !std::isfinite(size.x + size.y + size.z)) {
    log::Error("BoxCollider on ", gameObject().name(), ": size must be >= 0, got ", size);
    return;
  }
  size_ = size;
  MarkShapeChanged();
}

ColliderGeometry BoxCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.center = center_;
  g.size = size_;
  return g;
}

}  // namespace engine
