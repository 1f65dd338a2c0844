// Internal to the physics module: the Bullet side of a PhysicsWorld. Only the module's sources
// include this header.
//
// It keeps one record per rigid body and per collider that is in the world, and builds the Bullet
// objects for them lazily, in Sync(), in the order the records were made. Records name each
// other by pointer; a record that leaves the world is marked dead at once (its Bullet objects
// leave the simulation) and freed at the end of the next Sync, so that an event or a compound
// shape never points at freed memory. User code never runs inside Bullet: contacts are copied
// into events() after the step and delivered by the PhysicsWorld.
//
// Mapping:
//   - a Rigidbody is a btRigidBody whose shape is its only solid collider's shape, or a compound
//     of them about their volume-weighted centre; with none it has an empty shape that touches
//     nothing;
//   - a static collider is a btCollisionObject of its own, and so is a trigger on a body, moved
//     with the body before each step;
//   - a layer is a Bullet filter group (bit `layer`) and mask (the layer's row of the matrix);
//     the pair filter also drops pairs that could never report anything (two static colliders,
//     two colliders of one body, ...); the objects of a layer that does not collide with itself
//     live in bounds trees of their own (see layer_broadphase.h).
#pragma once

#include "platform/physics/bullet_shapes.h"
#include "platform/physics/collision.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/layer_broadphase.h"
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace engine::detail {

struct BodyRecord;
struct ColliderRecord;

// What a Bullet collision object stands for; its user pointer.
struct ObjectInfo {
  BodyRecord* body = nullptr;          // a rigid body's own object: its solid colliders
  ColliderRecord* collider = nullptr;  // a collider's own object: static, or a trigger on a body
  uint32_t bodyId = 0;                 // the body the object moves with; 0 for none
  bool trigger = false;
  bool dynamic = false;  // moves with a dynamic (not kinematic) body
  bool solid = true;     // false for a body without solid colliders: it touches nothing
};

struct ColliderRecord {
  Collider* collider = nullptr;  // null once the collider left the world
  uint32_t id = 0;
  BodyRecord* body = nullptr;  // the body it belongs to; null while static
  BuiltShape shape;
  glm::vec3 builtScale{0.0f};
  bool trigger = false;
  int layer = -1;
  // Static: the shape's world pose. On a body: its pose in the body object's unscaled frame.
  btTransform pose = btTransform::getIdentity();
  // Static colliders and triggers on a body have an object of their own.
  std::unique_ptr<btCollisionObject> object;
  ObjectInfo info;
  bool inWorld = false;
  // Static: the transform's hierarchy stamp. On a body: the largest stamp between the collider's
  // object and the body's object (excluded), which the body's own motion does not change.
  uint64_t stamp = 0;
  bool needsResolve = true;   // find the body it belongs to again
  bool rebuildShape = true;   // build the shape again
  bool structural = true;     // put the own object into Bullet again (not just move it)
  bool moved = false;         // only the pose changed
  uint64_t foundByQuery = 0;  // the number of the last query that found it
};

struct BodyRecord {
  Rigidbody* rigidbody = nullptr;  // null once the body left the world
  uint32_t id = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;  // with two or more solid colliders
  // From the object's frame (position and rotation) to the body's centre-of-mass frame.
  btTransform comOffset = btTransform::getIdentity();
  btTransform comOffsetInverse = btTransform::getIdentity();
  std::vector<ColliderRecord*> attached;  // every collider that belongs to it, by id
  std::vector<ColliderRecord*> solids;    // its solid colliders, in compound child order
  size_t triggerCount = 0;
  ObjectInfo info;
  bool inWorld = false;
  bool rebuild = true;   // shape, mass or settings changed: take it out and put it back
  bool teleport = true;  // code moved its transform
  bool fresh = true;     // colliders below it must find their body again
  uint64_t stamp = 0;    // hierarchy stamp of the object after the last sync or copy-back
  glm::vec3 scale{0.0f};
  int layer = -1;
  int depth = -1;  // number of ancestors, for the copy-back order
  glm::vec3 startVelocity{0.0f};
  bool activeAtStart = false;
  uint64_t touchedAt = 0;  // the last step in which a solid contact point touched it
};

// A contact change found in a step, named by collider ids (a < b). Points and the relative
// velocity are seen from `a`: normals point towards a, velocity is b's minus a's.
struct ContactEvent {
  enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
  Kind kind = Kind::CollisionEnter;
  uint32_t a = 0;
  uint32_t b = 0;
  std::vector<ContactPoint> points;
  glm::vec3 relativeVelocity{0.0f};
};

class BulletWorld {
 public:
  explicit BulletWorld(Scene& scene);
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);

  // Reads the scene into Bullet: new and changed records, poses set by code, layers.
  void Sync();
  // One fixed step: pending velocities and forces, the Bullet step, poses and velocities copied
  // back to the scene, and the step's contact changes into events().
  void Step();
  // The contact changes of the last Step, in delivery order. Taking them empties the list.
  std::vector<ContactEvent> TakeEvents() { return std::move(events_); }

  // The collider with that id while it is in the world; null after it left.
  Collider* FindCollider(uint32_t id) const;

  // See PhysicsWorld::OverlapCapsules.
  std::vector<Collider*> OverlapCapsules(std::span<const QueryCapsule> capsules, uint32_t layerMask,
                                         bool includeTriggers);

  size_t bodyCount() const;
  size_t colliderCount() const;
  size_t hullCount() const;

 private:
  // Filter of Bullet's broadphase: layers and pairs that can never report.
  struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  // Sync, per record.
  void RefreshLayerMatrix();
  void CheckBody(BodyRecord& b);
  void CheckCollider(ColliderRecord& c, const std::vector<GameObject*>& freshRoots);
  void Reattach(ColliderRecord& c, BodyRecord* body);
  void Place(ColliderRecord& c);
  void PlaceOwnObject(ColliderRecord& c);
  void UpdateBody(BodyRecord& b);
  // A body's shape, mass or settings changed: it leaves Bullet and comes back rebuilt.
  void Rebuild(BodyRecord& b);
  // Sorts the body's colliders into solids and triggers and gives the shape they make, about
  // the solids' centre (sets comOffset).
  btCollisionShape& AssembleShape(BodyRecord& b);
  // Makes or refits the Bullet body for that shape and the Rigidbody's settings, at its pose.
  void ConfigureBody(BodyRecord& b, btCollisionShape& shape);
  // Adds the body to Bullet under its layer, and wakes and moves what it touches and carries.
  void EnterWorld(BodyRecord& b);
  void Teleport(BodyRecord& b);
  void MoveTriggers(BodyRecord& b);
  void RebuildCopyOrder();
  void Compact();

  // Step, in order.
  void ApplyCommands();
  void CopyBack();
  void ReadContacts();
  void RequestEarlySleep();
  void AddEnterEvent(const ContactTracker::Pair& pair);

  void AddObject(btCollisionObject& object, int layer);
  void RemoveObject(ColliderRecord& c);
  void WakePartners(const ColliderRecord& c);
  ColliderRecord* FindRecord(uint32_t id) const;
  BodyRecord* ResolveBody(const Collider& collider) const;
  uint64_t CurrentStamp(const ColliderRecord& c) const;
  btTransform PoseInBody(const ColliderRecord& c) const;

  Scene& scene_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<LayerBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  PairFilter filter_;
  btEmptyShape emptyShape_;

  std::vector<std::unique_ptr<BodyRecord>> bodies_;         // by id
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // by id
  std::vector<BodyRecord*> copyOrder_;                      // live bodies, parents first
  std::vector<std::shared_ptr<btCollisionShape>> retired_;  // replaced during a Sync
  ShapeCache shapes_;
  std::array<uint32_t, 32> layerMasks_{};
  bool layersRead_ = false;
  bool anyDead_ = false;
  bool copyOrderDirty_ = false;
  uint32_t nextId_ = 1;
  uint64_t queryCount_ = 0;
  uint64_t stepCount_ = 0;

  ContactTracker tracker_;
  std::vector<ContactEvent> events_;
};

}  // namespace engine::detail
