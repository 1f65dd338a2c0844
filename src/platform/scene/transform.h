// The placement of an object: local position, rotation and scale relative to its parent, and
// the world placement derived from them.
//
// Every object has exactly one Transform, owned by the object and valid for the object's life.
// World values are computed from the parent chain when asked and kept until the chain changes:
// setting any value bumps a version stamp, and a world value is computed again (by the same
// arithmetic, so to the same bits) once the largest stamp over the chain differs from the one it
// was computed at. Physics compares the same stamps to find poses that code moved between steps.
// Reading world values from several threads at once is not supported (the frame loop is one
// thread).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  // The parent's transform, or null for a root object.
  Transform* parent() const;
  size_t childCount() const;
  Transform* GetChild(size_t index) const;
  // Descendant by a path of child names separated by '/' ("Path/P0"); null if none.
  Transform* Find(std::string_view path) const;
  // Makes this object a child of `parent` (null: a root). With `worldPositionStays` the world
  // placement is kept; otherwise the local one is.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  // Local placement, relative to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);

  // World placement.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  // World scale as the product of the chain's scales (ignores skew).
  glm::vec3 lossyScale() const;

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  // Local point to world point, with position, rotation and scale.
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  // Local direction to world direction, rotation only.
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  // Local vector to world vector, with rotation and scale.
  glm::vec3 TransformVector(const glm::vec3& v) const;

  glm::vec3 forward() const { return TransformDirection({0, 0, 1}); }
  glm::vec3 right() const { return TransformDirection({1, 0, 0}); }
  glm::vec3 up() const { return TransformDirection({0, 1, 0}); }

  // Stamp of the last change of this transform; stamps only grow, process-wide.
  uint64_t version() const { return version_; }
  // Largest stamp over this transform and its ancestors: it changes whenever the world
  // placement may have changed.
  uint64_t hierarchyVersion() const;

 private:
  friend class GameObject;
  friend class Scene;
  void Touch();

  // No stamp is ever this, so a fresh cache is always computed first.
  static constexpr uint64_t kNotComputed = ~uint64_t{0};

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  uint64_t version_ = 0;

  // World values and the hierarchy stamp each was computed at. Bodies, renderers and the game
  // read the same unmoved transforms many times a frame; each read walks the chain's stamps
  // instead of multiplying its matrices.
  mutable glm::mat4 worldMatrix_{1.0f};
  mutable uint64_t worldMatrixStamp_ = kNotComputed;
  // Objects put under one parent keeping their world placement (a spill of shed bricks onto
  // the level) each need the parent's inverse.
  mutable glm::mat4 worldInverse_{1.0f};
  mutable uint64_t worldInverseStamp_ = kNotComputed;
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable uint64_t worldRotationStamp_ = kNotComputed;
  mutable glm::vec3 worldScale_{1.0f};
  mutable uint64_t worldScaleStamp_ = kNotComputed;
};

}  // namespace engine
