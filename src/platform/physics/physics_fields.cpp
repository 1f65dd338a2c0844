// What templates may set on rigid bodies and colliders.
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/resources/field_set.h"

namespace engine {
namespace {

// Takes the base class's field set, so each collider type below can pass it to Base and offer the
// same trigger property.
void DescribeCollider(FieldSet<Collider>& f) {
  f.Property("isTrigger", &Collider::SetTrigger);
}

}  // namespace

// Properties name setters rather than members, so a value from a template goes through the same
// code as a call.
void Rigidbody::Describe(FieldSet<Rigidbody>& f) {
  f.Property("mass", &Rigidbody::SetMass);
  f.Property("useGravity", &Rigidbody::SetUseGravity);
  f.Property("drag", &Rigidbody::SetDrag);
  f.Property("angularDrag", &Rigidbody::SetAngularDrag);
  f.Property("isKinematic", &Rigidbody::SetKinematic);
  f.Property("freezeRotation", &Rigidbody::SetFreezeRotation);
  f.Property("freezePosition", &Rigidbody::SetFreezePosition);
}

void BoxCollider::Describe(FieldSet<BoxCollider>& f) {
  f.Base(&DescribeCollider);
  f.Property("center", &BoxCollider::SetCenter);
  f.Property("size", &BoxCollider::SetSize);
}

void CapsuleCollider::Describe(FieldSet<CapsuleCollider>& f) {
  f.Base(&DescribeCollider);
  f.Property("center", &CapsuleCollider::SetCenter);
  f.Property("radius", &CapsuleCollider::SetRadius);
  f.Property("height", &CapsuleCollider::SetHeight);
}

// Points can be set only by code. A template that leaves out the mesh gets the MeshFilter's when
// the collider wakes, but it must set convex, which starts false, for the collider to have a
// shape.
void MeshCollider::Describe(FieldSet<MeshCollider>& f) {
  f.Base(&DescribeCollider);
  f.Property("convex", &MeshCollider::SetConvex);
  f.Property("mesh", &MeshCollider::SetMesh);
}

}  // namespace engine
