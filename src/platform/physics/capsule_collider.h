// A capsule collider along its object's local y axis: a cylinder with a half sphere at each end.
//
// `height` is the total length including both caps; a height below twice the radius gives a
// sphere. Under scale, the radius follows the larger of the x and z scales and the height the y
// scale.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<CapsuleCollider>& f);

  // Centre of the capsule in the object's local space (default the origin).
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  // Cap radius in local units (default 0.5). Negative values are refused.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // Total height including the caps, in local units (default 2). Negative values are refused.
  float height() const { return height_; }
  void SetHeight(float height);

  ColliderGeometry geometry() const override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace engine
