/*
 * Derives world placement from local placement along the parent chain and caches the results.
 * Setters store local values and stamp the change with Touch(); the world setters first convert
 * into the parent's space, then go through the local ones. World matrix, rotation and scale each
 * remember the hierarchy stamp they were computed at and are rebuilt when hierarchyVersion()
 * returns another. Questions about the tree are passed on to the owning GameObject.
 */
#include "platform/scene/transform.h"

#include "platform/scene/euler.h"
#include "platform/scene/game_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
// One counter serves all transforms, so that the largest stamp of a chain moves with any change in
// it. With a parent at 7 and a child at 5, moving the child gives it 8; counters per object would
// give it 6 and leave the maximum at 7, hiding the move from the caches.
std::atomic<uint64_t> g_transformStamp{0};
}

void Transform::Touch() {
  version_ = ++g_transformStamp;
}

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

size_t Transform::childCount() const {
  return owner_.childCount();
}

Transform* Transform::GetChild(size_t index) const {
  return &owner_.child(index)->transform();
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* o = owner_.FindChild(path);
  return o ? &o->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_.SetParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  // Kept at unit length because mat4_cast and the world rotation product expect a unit quaternion.
  localRotation_ = glm::normalize(q);
  Touch();
}

glm::vec3 Transform::localEulerAngles() const {
  return QuatToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  SetLocalRotation(EulerToQuat(degrees));
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  Touch();
}

glm::mat4 Transform::localMatrix() const {
  // Translation times rotation times scale: a point is scaled first, then rotated, then moved.
  // With scale 2, no rotation and position (1,0,0), local (3,0,0) becomes (7,0,0).
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m = m * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
  uint64_t stamp = hierarchyVersion();
  if (stamp != worldMatrixStamp_) {
    const Transform* p = parent();
    worldMatrix_ = p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
    worldMatrixStamp_ = stamp;
  }
  return worldMatrix_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  (void)localToWorldMatrix();  // brings worldMatrix_ and its stamp up to date
  // Compared with the matrix's stamp rather than the hierarchy's, so each computed matrix is
  // inverted at most once, and only when asked for.
  if (worldInverseStamp_ != worldMatrixStamp_) {
    worldInverse_ = glm::inverse(worldMatrix_);
    worldInverseStamp_ = worldMatrixStamp_;
  }
  return worldInverse_;
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
  const Transform* par = parent();
  // With an unrotated parent at (10,0,0) and scale 2, world (14,0,0) is stored as local (2,0,0).
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
  uint64_t stamp = hierarchyVersion();
  if (stamp != worldRotationStamp_) {
    const Transform* p = parent();
    // The parent's rotation stands on the left, so the local one applies first. Normalising keeps
    // rounding errors from growing down a deep chain.
    worldRotation_ = p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
    worldRotationStamp_ = stamp;
  }
  return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
  const Transform* p = parent();
  // Solves parent * local = q for the local rotation.
  SetLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const {
  return QuatToEuler(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(EulerToQuat(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::lossyScale() const {
  uint64_t stamp = hierarchyVersion();
  if (stamp != worldScaleStamp_) {
    const Transform* p = parent();
    worldScale_ = p ? p->lossyScale() * localScale_ : localScale_;
    worldScaleStamp_ = stamp;
  }
  return worldScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  // The fourth component 1 lets the matrix's translation act on the point; TransformVector passes
  // 0 to leave it out.
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
  return rotation() * d;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

uint64_t Transform::hierarchyVersion() const {
  // Walks up to the root on every call, so even a cached world value costs one step per ancestor.
  uint64_t v = version_;
  for (const Transform* p = parent(); p; p = p->parent()) v = std::max(v, p->version_);
  return v;
}

}  // namespace engine
