// Internal to the physics module: Bullet shapes built from collider geometry, and conversions
// between GLM and Bullet values. Only the module's sources include this header.
#pragma once

#include "platform/physics/collider.h"

#include <btBulletCollisionCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace engine::detail {

inline btVector3 ToBt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// A shape built for one collider at one scale, or shared by the colliders of one mesh.
struct BuiltShape {
  std::shared_ptr<btCollisionShape> shape;  // null: the geometry could not be built
  // Where the shape's origin sits in the object's local space, before scale: the box or capsule
  // centre, or the middle of the hull's bounds.
  glm::vec3 offset{0.0f};
  // Volume in cubic world units, to weigh colliders when finding a body's centre of mass.
  float volume = 0.0f;
};

// Builds the shape of `geometry` under the lossy scale `scale`. `owner` names the object in
// error lines.
BuiltShape BuildShape(const ColliderGeometry& geometry, const glm::vec3& scale,
                      std::string_view owner);

// The shapes of mesh colliders, one per mesh and lossy scale: the shed bricks of a spill share
// their mesh and scale, so the hull (or box) is built for the first and handed to the rest.
// A shape stays cached while a collider holds it; entries that no collider holds any more, or
// whose mesh is gone, are dropped when the next new shape is built, so besides the shapes in use
// the cache keeps only those let go since then (a level's bricks, until the next spill).
class ShapeCache {
 public:
  // The shape of `geometry` under `scale`: shared when the geometry came from a mesh, built
  // afresh otherwise.
  BuiltShape Get(const ColliderGeometry& geometry, const glm::vec3& scale, std::string_view owner);
  // The shape of `collider` under `scale`: the cached one of its mesh when there is one, without
  // reading the collider's geometry, or Get's.
  BuiltShape Get(const Collider& collider, const glm::vec3& scale, std::string_view owner);

 private:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    const Mesh* key = nullptr;
    glm::vec3 scale{0.0f};
    BuiltShape shape;
  };
  const BuiltShape* Find(const Mesh* key, const glm::vec3& scale) const;
  void DropUnused();

  std::vector<Entry> entries_;
};

}  // namespace engine::detail
