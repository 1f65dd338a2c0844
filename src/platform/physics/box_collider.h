// A box collider: a box of `size` centred at `center`, aligned with its object's local axes.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<BoxCollider>& f);

  // Centre of the box in the object's local space (default the origin).
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  // Full size along each local axis, before the object's scale (default 1, 1, 1). Negative
  // sizes are refused.
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);

  ColliderGeometry geometry() const override;

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

}  // namespace engine
