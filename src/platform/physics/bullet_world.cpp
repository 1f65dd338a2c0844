/*
 * Mirrors a scene's rigidbodies and colliders into a Bullet world, steps it and reports what
 * touched. Sync compares stamps and flags with those of the last pass and moves or rebuilds what
 * changed; colliders go before bodies, because a body's shape is put together from the shapes and
 * poses its colliders were just given. Step applies the pending velocities and impulses, simulates
 * one fixed step, writes poses back to the transforms and turns contact manifolds into events.
 * Step does not sync by itself: after an addition or removal Sync has to run first, or Step meets
 * bodies not yet built or already gone.
 */
#include "platform/physics/bullet_world.h"

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::detail {
namespace {

// Bullet multiplies the friction of the two sides: 0.6 for every pair.
constexpr float kFriction = 0.7746f;
// Inertia factor (kg m² per kg) of a body without solid colliders: a ball of half a unit.
constexpr float kBareInertia = 0.1f;

// Drag divides the velocity by (1 + drag × step) each step; Bullet multiplies it by
// (1 - damping) to the power of the step.
float BulletDamping(float drag) {
  // The root undoes Bullet's own power, so one step leaves just the factor perStep. With a step of
  // 0.02 s, say, drag 5 gives perStep 1 / 1.1 = 0.909 and damping 1 - 0.909^50 = 0.991; drag 0
  // gives 0.
  float perStep = 1.0f / (1.0f + drag * PhysicsWorld::kFixedStep);
  return 1.0f - std::pow(perStep, 1.0f / PhysicsWorld::kFixedStep);
}

btVector3 FreeAxes(glm::bvec3 frozen) {
  return btVector3(frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f);
}

// The pointer leads into a ColliderRecord or BodyRecord, so records must not move in memory while
// Bullet holds their object; the lists keep them by unique_ptr for that. An object without one,
// such as a query's probe, gives null.
const ObjectInfo* InfoOf(const btCollisionObject* object) {
  return static_cast<const ObjectInfo*>(object->getUserPointer());
}

const ObjectInfo* InfoOf(const btBroadphaseProxy* proxy) {
  return InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// The collider that a contact point on `info`'s object touched; `index` is the compound child.
ColliderRecord* ColliderAt(const ObjectInfo& info, int index) {
  // A body with one solid uses that solid's shape directly, so the index means nothing there. In a
  // compound, child i is solids[i], because AssembleShape adds the children in that order.
  if (info.collider) return info.collider;
  if (!info.body) return nullptr;
  const std::vector<ColliderRecord*>& solids = info.body->solids;
  if (!info.body->compound) return solids.empty() ? nullptr : solids.front();
  return index >= 0 && static_cast<size_t>(index) < solids.size() ? solids[index] : nullptr;
}

// The velocity from before the step: by the time contacts are read the solver has already changed
// the current one. Static colliders count as still.
glm::vec3 StartVelocity(const ColliderRecord& c) {
  return c.body ? c.body->startVelocity : glm::vec3(0.0f);
}

// Scale is left out, since a Bullet transform holds rotation and position only; it is built into
// the shapes and offsets instead.
btTransform PoseOf(const Transform& t) {
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

int DepthOf(const GameObject& object) {
  int depth = 0;
  for (const GameObject* o = object.parent(); o; o = o->parent()) ++depth;
  return depth;
}

template <class Record>
Record* FindById(const std::vector<std::unique_ptr<Record>>& records, uint32_t id) {
  // Binary search needs ascending ids: records are appended with a growing counter and Compact
  // keeps their order. A removed record can still be found until Compact runs.
  auto it = std::lower_bound(
      records.begin(), records.end(), id,
      [](const std::unique_ptr<Record>& r, uint32_t value) { return r->id < value; });
  return it != records.end() && (*it)->id == id ? it->get() : nullptr;
}

// Collects the colliders a query shape overlaps that the query has not found yet, and marks
// them found: a collider already found by an earlier capsule of the query is not tested again.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const btCollisionObject& probe, uint32_t layerMask, bool includeTriggers,
                  uint64_t query)
      : probe_(probe), layerMask_(layerMask), includeTriggers_(includeTriggers), query_(query) {}

  // Replaces Bullet's group and mask test, so the layer mask of the query alone decides. Bodies
  // without solid colliders are skipped here.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectInfo* info = InfoOf(proxy);
    if (!info || !info->solid) return false;
    // A body's colliders are tested one by one as their points come in.
    return !info->collider || Accepts(*info->collider);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int,
                           int index0, const btCollisionObjectWrapper* w1, int,
                           int index1) override {
    // Bullet also reports points that are merely close; only touching or overlapping ones count.
    if (point.getDistance() > 0.0f) return 0.0f;
    // The probe may come as either side of the pair, and the child index must be taken from the
    // other side.
    bool probeFirst = w0->getCollisionObject() == &probe_;
    const btCollisionObject* hit = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const ObjectInfo* info = InfoOf(hit);
    ColliderRecord* c = info ? ColliderAt(*info, probeFirst ? index1 : index0) : nullptr;
    if (c && Accepts(*c)) {
      // Marking with the query's number makes Accepts refuse the collider's further points and
      // later capsules, and needs no clearing before the next query.
      c->foundByQuery = query_;
      hits.push_back(c->id);
    }
    return 0.0f;
  }

  // Ids of the colliders found by this shape, in the order their first points came.
  std::vector<uint32_t> hits;

 private:
  // Bit n of the mask stands for layer n: mask 0b101 accepts layers 0 and 2. A record whose
  // collider was removed is refused.
  bool Accepts(const ColliderRecord& c) const {
    return c.collider && c.foundByQuery != query_ && ((layerMask_ >> c.layer) & 1u) &&
           (includeTriggers_ || !c.trigger);
  }

  const btCollisionObject& probe_;
  uint32_t layerMask_;
  bool includeTriggers_;
  uint64_t query_;
};

// A NaN radius fails the first comparison. The squared axis must be finite too, as the length is
// taken from it later, and a finite p0 and axis imply a finite p1. Equal end points are allowed
// and make a ball.
bool IsValidCapsule(const QueryCapsule& capsule) {
  glm::vec3 axis = capsule.p1 - capsule.p0;
  return capsule.radius >= 0.0f && std::isfinite(capsule.radius) &&
         std::isfinite(glm::dot(axis, axis)) &&
         std::isfinite(capsule.p0.x + capsule.p0.y + capsule.p0.z);
}

// Bullet's bounds tree files each new body beside the nearest one it holds, so bodies put in one
// after another along a line (a spill from the runner's stack) grow a deep chain that every
// later insertion and pair search walks down. Taken in bit-reversed order, each half of the line
// comes in spread over the other and the tree stays shallow.
std::vector<BodyRecord*> SpreadOut(std::vector<BodyRecord*> bodies) {
  // Bits needed to number all the bodies: 5 bodies take 3 bits, so the counter below runs from 0
  // to 7.
  size_t bits = 0;
  while ((size_t{1} << bits) < bodies.size()) ++bits;
  std::vector<BodyRecord*> spread;
  spread.reserve(bodies.size());
  for (size_t i = 0; i < (size_t{1} << bits); ++i) {
    size_t reversed = 0;
    for (size_t k = 0; k < bits; ++k)
      if ((i >> k) & 1u) reversed |= size_t{1} << (bits - 1 - k);
    // Reversed numbers past the end are skipped; the others come up once each. For 5 bodies the
    // counter gives 0, 4, 2, 6, 1, 5, 3, 7, which leaves the order 0, 4, 2, 1, 3.
    if (reversed < bodies.size()) spread.push_back(bodies[reversed]);
  }
  return spread;
}

}  // namespace

bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                      btBroadphaseProxy* p1) const {
  // Both layers must accept each other, each side's group bit being looked up in the other's mask.
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
  if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
  const ObjectInfo* a = InfoOf(p0);
  const ObjectInfo* b = InfoOf(p1);
  if (!a || !b || !a->solid || !b->solid) return false;
  // A body does not meet its own triggers, nor do two triggers of one body meet. Id 0 means no
  // body, so static objects are not taken for one another's kin.
  if (a->bodyId != 0 && a->bodyId == b->bodyId) return false;
  // A trigger pair needs a body on at least one side, kinematic or not; two static objects form
  // none.
  if (a->trigger || b->trigger) return a->bodyId != 0 || b->bodyId != 0;
  // Solid pairs need a dynamic side: kinematic against static or kinematic has nothing to push.
  return a->dynamic || b->dynamic;
}

// The world keeps raw pointers to the four parts built before it, so they must outlive it.
BulletWorld::BulletWorld(Scene& scene)
    : scene_(scene),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<LayerBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->setGravity(btVector3(0.0f, PhysicsWorld::kGravityY, 0.0f));
  // Static objects move only in Sync, which refreshes their bounds itself.
  world_->setForceUpdateAllAabbs(false);
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  // With one friction direction Bullet leaves slow sliding across it undamped, and a resting
  // capsule creeps sideways by a few millimetres a minute.
  world_->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
}

// Components may outlive the world, so their back pointers are cleared. Objects leave the Bullet
// world before their records free them.
BulletWorld::~BulletWorld() {
  for (auto& c : colliders_) {
    if (c->collider) c->collider->record_ = nullptr;
    if (c->inWorld) world_->removeCollisionObject(c->object.get());
  }
  for (auto& b : bodies_) {
    if (b->rigidbody) b->rigidbody->record_ = nullptr;
    if (b->inWorld) world_->removeRigidBody(b->body.get());
  }
}

// --- Entering and leaving -------------------------------------------------------------------

void BulletWorld::AddBody(Rigidbody& rb) {
  // Makes the record only; the Bullet body is created by its first Rebuild, during a Sync. Adding
  // twice does nothing.
  if (rb.record_) return;
  auto record = std::make_unique<BodyRecord>();
  record->rigidbody = &rb;
  // Bodies and colliders draw from one counter, so ids ascend within each list, as FindById needs.
  record->id = nextId_++;
  rb.record_ = record.get();
  rb.settingsChanged_ = false;
  bodies_.push_back(std::move(record));
  copyOrderDirty_ = true;
}

// Takes the Bullet body out at once, but the record stays, marked dead by its null rigidbody,
// until Compact in the next Sync.
void BulletWorld::RemoveBody(Rigidbody& rb) {
  BodyRecord* b = rb.record_;
  if (!b) return;
  if (b->inWorld) {
    world_->removeRigidBody(b->body.get());
    b->inWorld = false;
  }
  // Its colliders turn static or join a body further up at the next sync.
  for (ColliderRecord* c : b->attached) {
    // Bodies asleep against this collider would otherwise hang in place if it goes or changes.
    WakePartners(*c);
    c->body = nullptr;
    // The pose was relative to the body and must become a world pose or one relative to another
    // body, so the collider is resolved and put in anew.
    c->needsResolve = true;
    c->structural = true;
  }
  b->attached.clear();
  b->solids.clear();
  b->rigidbody = nullptr;
  rb.record_ = nullptr;
  // Commands not yet applied are dropped, so that they do not fire if the component is added
  // again.
  rb.velocitySet_ = false;
  rb.angularVelocitySet_ = false;
  rb.pendingImpulse_ = glm::vec3(0.0f);
  rb.pendingVelocityChange_ = glm::vec3(0.0f);
  anyDead_ = true;
  copyOrderDirty_ = true;
}

void BulletWorld::AddCollider(Collider& collider) {
  if (collider.record_) return;
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &collider;
  record->id = nextId_++;
  collider.record_ = record.get();
  collider.shapeChanged_ = false;
  colliders_.push_back(std::move(record));
}

void BulletWorld::RemoveCollider(Collider& collider) {
  ColliderRecord* c = collider.record_;
  if (!c) return;
  // Comes before Forget, because the partners are found through the tracker by this collider's id.
  WakePartners(*c);
  tracker_.Forget(c->id);
  RemoveObject(*c);
  if (c->body) {
    auto& list = c->body->attached;
    // The search result is used unchecked: a collider with a body is in that body's attached list.
    // Whatever changes one must change the other.
    list.erase(std::find(list.begin(), list.end(), c));
    // Until the body is rebuilt at the next sync its compound still holds this shape, which is
    // freed only after that.
    c->body->rebuild = true;
    c->body = nullptr;
  }
  c->collider = nullptr;
  collider.record_ = nullptr;
  anyDead_ = true;
}

// --- Sync -----------------------------------------------------------------------------------

void BulletWorld::Sync() {
  // Runs first, because a changed matrix flags every collider and body for the passes below.
  RefreshLayerMatrix();
  std::vector<GameObject*> freshRoots;
  // Bodies are checked before colliders: a changed scale marks attached colliders as moved, and
  // new bodies may take over colliders beneath them.
  for (auto& b : bodies_) {
    if (!b->rigidbody) continue;
    if (b->fresh) {
      freshRoots.push_back(&b->rigidbody->gameObject());
      b->fresh = false;
    }
    CheckBody(*b);
  }
  // Sorted, so that each collider looks its ancestors up instead of testing every root: a spill
  // adds hundreds of bodies at once.
  std::sort(freshRoots.begin(), freshRoots.end(), std::less<const GameObject*>());
  for (auto& c : colliders_)
    if (c->collider) CheckCollider(*c, freshRoots);
  // Bodies to rebuild are set aside and put in last, in the order SpreadOut gives; the others are
  // updated on the spot.
  std::vector<BodyRecord*> rebuilt;
  for (auto& b : bodies_) {
    if (!b->rigidbody) continue;
    if (b->rebuild) {
      rebuilt.push_back(b.get());
    } else {
      UpdateBody(*b);
    }
  }
  for (BodyRecord* b : SpreadOut(std::move(rebuilt))) UpdateBody(*b);
  if (copyOrderDirty_) RebuildCopyOrder();
  // RemoveBody also marks the copy order dirty, so by now copyOrder_ points to none of the records
  // freed here.
  if (anyDead_) Compact();
  // Last, because Bullet objects and compounds held raw pointers to the old shapes until the
  // updates above replaced them.
  retired_.clear();
}

void BulletWorld::RefreshLayerMatrix() {
  std::array<uint32_t, 32> masks;
  for (int i = 0; i < LayerTable::kCount; ++i) masks[i] = scene_.layers().CollisionMask(i);
  // The first read just stores the masks, as nothing is in the Bullet world yet.
  if (layersRead_ && masks == layerMasks_) return;
  layerMasks_ = masks;
  if (layersRead_) {
    // Bullet filters a pair when it forms: put everything in again.
    for (auto& c : colliders_) c->structural = true;
    for (auto& b : bodies_) b->rebuild = true;
  }
  layersRead_ = true;
}

void BulletWorld::CheckBody(BodyRecord& b) {
  Rigidbody& rb = *b.rigidbody;
  const Transform& t = rb.transform();
  uint64_t stamp = t.hierarchyVersion();
  // CopyBack stores the stamps its own writes made, so a difference here means a move made outside
  // the simulation.
  if (stamp != b.stamp) {
    b.stamp = stamp;
    b.teleport = true;
    glm::vec3 scale = t.lossyScale();
    if (scale != b.scale) {
      b.scale = scale;
      // CurrentStamp stops below the body's object and would miss a change of the body's scale, so
      // its colliders are told here.
      for (ColliderRecord* c : b.attached) c->moved = true;
    }
    int depth = DepthOf(rb.gameObject());
    if (depth != b.depth) {
      b.depth = depth;
      copyOrderDirty_ = true;
    }
  }
  if (rb.settingsChanged_) {
    rb.settingsChanged_ = false;
    // Mass, drag, gravity and frozen axes reach Bullet only through ConfigureBody, which Rebuild
    // calls.
    b.rebuild = true;
  }
  // The layer is handed to Bullet when the body is added, so a new one means adding it again.
  if (rb.gameObject().layer() != b.layer) b.rebuild = true;
}

void BulletWorld::CheckCollider(ColliderRecord& c, const std::vector<GameObject*>& freshRoots) {
  Collider& collider = *c.collider;
  GameObject& object = collider.gameObject();
  // Also true for a collider on an object below its body that moved relative to it; the body's own
  // motion does not count.
  if (CurrentStamp(c) != c.stamp) {
    c.moved = true;
    c.needsResolve = true;  // it may have been re-parented
  }
  // A new body on the collider's object or on an ancestor may be nearer than the present one, so
  // the first match is enough to look again.
  for (const GameObject* o = &object; o && !freshRoots.empty() && !c.needsResolve; o = o->parent())
    c.needsResolve =
        std::binary_search(freshRoots.begin(), freshRoots.end(), o, std::less<const GameObject*>());
  if (c.needsResolve) {
    BodyRecord* body = ResolveBody(collider);
    if (body != c.body) Reattach(c, body);
    c.needsResolve = false;
  }
  if (collider.shapeChanged_) {
    collider.shapeChanged_ = false;
    c.rebuildShape = true;
  }
  if (collider.trigger_ != c.trigger || object.layer() != c.layer) c.structural = true;
  // Comes after Reattach and the flag checks, so that Place works with the final body and sees
  // every reason to rebuild.
  if (c.rebuildShape || c.structural || c.moved) Place(c);
}

// Moves a collider between bodies, or to none. Both bodies are rebuilt, since the old shape still
// contains the collider and the new one lacks it.
void BulletWorld::Reattach(ColliderRecord& c, BodyRecord* body) {
  if (c.body) {
    auto& list = c.body->attached;
    list.erase(std::find(list.begin(), list.end(), &c));
    c.body->rebuild = true;
  }
  c.body = body;
  if (body) {
    auto& list = body->attached;
    // Kept sorted by id, so that the order of compound children does not depend on when each
    // collider was attached: 5 goes between 3 and 9.
    auto at = std::upper_bound(list.begin(), list.end(), c.id,
                               [](uint32_t id, const ColliderRecord* r) { return id < r->id; });
    list.insert(at, &c);
    body->rebuild = true;
  }
  c.structural = true;
}

void BulletWorld::Place(ColliderRecord& c) {
  Collider& collider = *c.collider;
  GameObject& object = collider.gameObject();
  glm::vec3 scale = object.transform().lossyScale();
  // Bullet shapes have the scale built in, so a new scale needs another shape, not just another
  // pose.
  if (c.rebuildShape || scale != c.builtScale) {
    // A compound or an object may still hold the old shape until this sync ends.
    if (c.shape.shape) retired_.push_back(std::move(c.shape.shape));
    c.shape = shapes_.Get(collider, scale, object.name());
    c.builtScale = scale;
    c.rebuildShape = false;
    c.structural = true;
  }
  // Read before the trigger flag is overwritten: a solid turned trigger must still leave the
  // body's shape.
  bool wasSolidChild = c.body && !c.trigger;
  c.trigger = collider.trigger_;
  c.layer = object.layer();
  if (c.body) {
    btTransform pose = PoseInBody(c);
    bool changed = !(pose == c.pose);
    c.pose = pose;
    // A trigger that stays a trigger does not touch the body's shape, so moving it costs no
    // rebuild. A solid that moved, changed shape or switched to or from trigger does.
    if ((changed || c.structural) && (wasSolidChild || !c.trigger)) c.body->rebuild = true;
  } else {
    const Transform& t = object.transform();
    // Without a body the pose is in world space; TransformPoint applies the scale to the offset.
    c.pose = btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.shape.offset)));
  }
  PlaceOwnObject(c);
  // Taken here because the stamp depends on which body the collider belongs to.
  c.stamp = CurrentStamp(c);
  c.moved = false;
  c.structural = false;
}

void BulletWorld::PlaceOwnObject(ColliderRecord& c) {
  // Static colliders and all triggers get a Bullet object of their own. A body's solids are part
  // of its shape instead, and a shape that could not be built puts nothing in the world.
  bool ownObject = c.shape.shape && (!c.body || c.trigger);
  if (!ownObject) {
    RemoveObject(c);
    return;
  }
  btTransform pose = c.body ? PoseOf(c.body->rigidbody->transform()) * c.pose : c.pose;
  // A mere move keeps the object in place and refreshes its bounds. Structural changes go the long
  // way below, because the filter groups and pairs are settled on entry.
  if (c.inWorld && !c.structural) {
    c.object->setWorldTransform(pose);
    world_->updateSingleAabb(c.object.get());
    if (!c.body) WakePartners(c);
    return;
  }
  RemoveObject(c);
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setFriction(kFriction);
    c.object->setUserPointer(&c.info);
  }
  c.object->setCollisionShape(c.shape.shape.get());
  // The object is reused, so flags from its former role as static or trigger are cleared first.
  int flags = c.object->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (!c.body) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  c.object->setWorldTransform(pose);
  // Static objects sleep so that Bullet leaves their bounds alone; triggers on a body never do.
  c.object->forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // Filled in before AddObject, as the pair filter may read it while the object is being added.
  c.info = ObjectInfo{};
  c.info.collider = &c;
  c.info.bodyId = c.body ? c.body->id : 0;
  c.info.trigger = c.trigger;
  c.info.dynamic = c.body && !c.body->rigidbody->isKinematic();
  AddObject(*c.object, c.layer);
  c.inWorld = true;
}

void BulletWorld::UpdateBody(BodyRecord& b) {
  if (b.rebuild) {
    Rebuild(b);
  } else if (b.teleport) {
    // Rebuild sets the pose too, so a teleport matters only without one. Otherwise only the
    // triggers need moving, and not while the body sleeps.
    Teleport(b);
  } else if (b.triggerCount > 0 && b.body->isActive()) {
    MoveTriggers(b);
  }
  b.teleport = false;
}

// Takes the body out, changes it and puts it back, so that filters and pairs are made afresh. The
// btRigidBody itself is kept, and with it the linear velocity.
void BulletWorld::Rebuild(BodyRecord& b) {
  if (b.inWorld) {
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  btCollisionShape& shape = AssembleShape(b);
  ConfigureBody(b, shape);
  EnterWorld(b);
}

btCollisionShape& BulletWorld::AssembleShape(BodyRecord& b) {
  b.solids.clear();
  b.triggerCount = 0;
  for (ColliderRecord* c : b.attached) {
    if (!c->shape.shape) continue;
    if (c->trigger) {
      ++b.triggerCount;
    } else {
      b.solids.push_back(c);
    }
  }
  // Bullet's body still points to the old compound until ConfigureBody sets the new shape, so it
  // is retired rather than freed.
  if (b.compound) retired_.push_back(std::move(b.compound));
  btCollisionShape* shape = &emptyShape_;
  b.comOffset.setIdentity();
  // A lone solid is used without a compound, and the body's frame becomes the collider's pose,
  // rotation included.
  if (b.solids.size() == 1) {
    shape = b.solids[0]->shape.shape.get();
    b.comOffset = b.solids[0]->pose;
  } else if (b.solids.size() > 1) {
    btVector3 weighted(0.0f, 0.0f, 0.0f);
    btVector3 plain(0.0f, 0.0f, 0.0f);
    float volume = 0.0f;
    for (const ColliderRecord* c : b.solids) {
      weighted += c->pose.getOrigin() * c->shape.volume;
      plain += c->pose.getOrigin();
      volume += c->shape.volume;
    }
    // Bullet takes the shape's origin as the centre of mass, so it is put at the volume-weighted
    // mean. Volume 1 at x = 0 and volume 2 at x = 3 give (0 + 6) / 3 = 2, and the children then
    // sit at -2 and 1. Without any volume the plain mean is used.
    b.comOffset.setOrigin(volume > 0.0f ? weighted / volume
                                        : plain / static_cast<float>(b.solids.size()));
    btTransform toBody = b.comOffset.inverse();
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    for (const ColliderRecord* c : b.solids)
      b.compound->addChildShape(toBody * c->pose, c->shape.shape.get());
    shape = b.compound.get();
  }
  b.comOffsetInverse = b.comOffset.inverse();
  return *shape;
}

void BulletWorld::ConfigureBody(BodyRecord& b, btCollisionShape& shape) {
  Rigidbody& rb = *b.rigidbody;
  bool kinematic = rb.isKinematic();
  float mass = kinematic ? 0.0f : rb.mass();
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (!kinematic) {
    // Zero inertia means to Bullet that a body cannot turn, so a body without solids gets a
    // substitute: mass 2 gives 0.2 on each axis.
    if (b.solids.empty()) {
      inertia.setValue(kBareInertia * mass, kBareInertia * mass, kBareInertia * mass);
    } else {
      shape.calculateLocalInertia(mass, inertia);
    }
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_friction = kFriction;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.info);
  } else {
    b.body->setCollisionShape(&shape);
    b.body->setMassProps(mass, inertia);
  }
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
  // Keeps addRigidBody from overwriting the body's own gravity with the world's.
  body.setFlags(BT_DISABLE_WORLD_GRAVITY);
  bool gravity = rb.useGravity() && !kinematic;
  // Must follow the mass: Bullet turns this acceleration into a force with the mass it has at the
  // time.
  body.setGravity(btVector3(0.0f, gravity ? PhysicsWorld::kGravityY : 0.0f, 0.0f));
  body.setDamping(BulletDamping(rb.drag()), BulletDamping(rb.angularDrag()));
  body.setLinearFactor(FreeAxes(rb.freezePosition()));
  body.setAngularFactor(FreeAxes(rb.freezeRotation()));
  // Removes spin left over on an axis that has just been frozen.
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
  btTransform pose = PoseOf(rb.transform()) * b.comOffset;
  body.setCenterOfMassTransform(pose);
  // Bullet derives a kinematic body's velocity from the gap between these two poses, so a rebuild
  // must not leave one.
  body.setInterpolationWorldTransform(pose);
  // Forced, because setActivationState would not lift DISABLE_DEACTIVATION from a body that was
  // kinematic before.
  body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body.setDeactivationTime(0.0f);
}

void BulletWorld::EnterWorld(BodyRecord& b) {
  bool kinematic = b.rigidbody->isKinematic();
  b.info = ObjectInfo{};
  b.info.body = &b;
  b.info.bodyId = b.id;
  b.info.dynamic = !kinematic;
  b.info.solid = !b.solids.empty();
  b.layer = b.rigidbody->gameObject().layer();
  // The group is the layer's single bit and the mask its row of the matrix: layer 3 has group 8.
  world_->addRigidBody(b.body.get(), static_cast<int>(1u << b.layer),
                       static_cast<int>(layerMasks_[b.layer]));
  b.inWorld = true;
  b.rebuild = false;
  for (ColliderRecord* c : b.attached) {
    // Place may have skipped this trigger, so a switch between kinematic and dynamic is passed on
    // here.
    if (c->trigger) c->info.dynamic = !kinematic;
    WakePartners(*c);
  }
  MoveTriggers(b);
}

void BulletWorld::Teleport(BodyRecord& b) {
  btRigidBody& body = *b.body;
  body.setCenterOfMassTransform(PoseOf(b.rigidbody->transform()) * b.comOffset);
  if (!b.rigidbody->isKinematic()) body.activate(true);
  // Done now rather than in the next step, so that a query right after Sync finds the body in its
  // new place.
  world_->updateSingleAabb(&body);
  for (const ColliderRecord* c : b.solids) WakePartners(*c);
  MoveTriggers(b);
}

void BulletWorld::MoveTriggers(BodyRecord& b) {
  if (b.triggerCount == 0) return;
  // The Bullet pose is that of the centre of mass; the inverse offset leads back to the object, to
  // which trigger poses are relative.
  btTransform objectPose = b.body->getWorldTransform() * b.comOffsetInverse;
  for (ColliderRecord* c : b.attached) {
    if (!c->trigger || !c->inWorld) continue;
    c->object->setWorldTransform(objectPose * c->pose);
    world_->updateSingleAabb(c->object.get());
  }
}

void BulletWorld::RebuildCopyOrder() {
  copyOrder_.clear();
  for (auto& b : bodies_)
    if (b->rigidbody) copyOrder_.push_back(b.get());
  // Parents first: a child body's world pose is written after its parent's.
  std::stable_sort(copyOrder_.begin(), copyOrder_.end(),
                   [](const BodyRecord* l, const BodyRecord* r) { return l->depth < r->depth; });
  copyOrderDirty_ = false;
}

void BulletWorld::Compact() {
  // remove_if keeps the order of the survivors, so ids stay ascending for FindById.
  colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(),
                                  [](const auto& c) { return !c->collider; }),
                   colliders_.end());
  bodies_.erase(
      std::remove_if(bodies_.begin(), bodies_.end(), [](const auto& b) { return !b->rigidbody; }),
      bodies_.end());
  anyDead_ = false;
}

// --- Step -----------------------------------------------------------------------------------

void BulletWorld::Step() {
  ApplyCommands();
  // With 0 substeps Bullet takes one step of the given length, without saving up time or
  // interpolating.
  world_->stepSimulation(PhysicsWorld::kFixedStep, 0, PhysicsWorld::kFixedStep);
  ++stepCount_;
  CopyBack();
  // Follows the new step count, which it stamps on touching bodies; RequestEarlySleep then
  // compares those stamps.
  ReadContacts();
  RequestEarlySleep();
}

void BulletWorld::ApplyCommands() {
  for (BodyRecord* b : copyOrder_) {
    Rigidbody& rb = *b->rigidbody;
    btRigidBody& body = *b->body;
    if (!rb.isKinematic()) {
      bool push = false;
      // A set velocity replaces the old one before impulses and changes add to it: setting (0, 0,
      // 2) with an impulse of (0, 4, 0) on mass 2 gives (0, 2, 2).
      if (rb.velocitySet_) {
        body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
        push = true;
      }
      if (rb.angularVelocitySet_) {
        body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
        push = true;
      }
      if (rb.pendingImpulse_ != glm::vec3(0.0f)) {
        body.applyCentralImpulse(ToBt(rb.pendingImpulse_));
        push = true;
      }
      if (rb.pendingVelocityChange_ != glm::vec3(0.0f)) {
        body.setLinearVelocity(body.getLinearVelocity() +
                               ToBt(rb.pendingVelocityChange_) * body.getLinearFactor());
        push = true;
      }
      // A sleeping body would ignore its new velocity.
      if (push) body.activate(true);
    }
    // Cleared for kinematic bodies too, so that old commands do not go off when one turns dynamic.
    rb.velocitySet_ = false;
    rb.angularVelocitySet_ = false;
    rb.pendingImpulse_ = glm::vec3(0.0f);
    rb.pendingVelocityChange_ = glm::vec3(0.0f);
    b->startVelocity = ToGlm(body.getLinearVelocity());
    b->activeAtStart = body.isActive();
  }
}

void BulletWorld::CopyBack() {
  for (BodyRecord* b : copyOrder_) {
    Rigidbody& rb = *b->rigidbody;
    if (rb.isKinematic()) continue;
    btRigidBody& body = *b->body;
    // Copied even for sleeping bodies, ahead of the early exit, so that the component shows the
    // velocity Bullet settled on.
    rb.velocity_ = ToGlm(body.getLinearVelocity());
    rb.angularVelocity_ = ToGlm(body.getAngularVelocity());
    // Both ends of the step are tested: a body that woke or fell asleep during it may have moved.
    if (!b->activeAtStart && !body.isActive()) continue;  // asleep: nothing moved
    btTransform pose = body.getWorldTransform() * b->comOffsetInverse;
    rb.transform().SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
  }
  // Remember the stamps the copy itself made, so that it is not taken for a move by code.
  for (BodyRecord* b : copyOrder_) b->stamp = b->rigidbody->transform().hierarchyVersion();
}

void BulletWorld::ReadContacts() {
  tracker_.Begin();
  int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    // An empty manifold means that the bounds overlap but nothing touches.
    if (count == 0) continue;
    const ObjectInfo* i0 = InfoOf(m->getBody0());
    const ObjectInfo* i1 = InfoOf(m->getBody1());
    if (!i0 || !i1) continue;
    // Triggers hold nothing up, so only solid contacts count as rest for RequestEarlySleep.
    if (!i0->trigger && !i1->trigger) {
      if (i0->body) i0->body->touchedAt = stepCount_;
      if (i1->body) i1->body->touchedAt = stepCount_;
    }
    // The points of a compound may belong to different colliders of it.
    bool perPoint = (i0->body && i0->body->compound) || (i1->body && i1->body->compound);
    // Without a compound all points belong to the same two colliders, so the first one is enough.
    for (int j = 0; j < (perPoint ? count : 1); ++j) {
      const btManifoldPoint& point = m->getContactPoint(j);
      ColliderRecord* c0 = ColliderAt(*i0, point.m_index0);
      ColliderRecord* c1 = ColliderAt(*i1, point.m_index1);
      // The manifold goes along as the pair's source; AddEnterEvent reads its points before the
      // next step can change them.
      if (c0 && c1) tracker_.Add(c0->id, c1->id, c0->trigger || c1->trigger, m);
    }
  }
  tracker_.End();
  // Events last for one step only and must be read before the next.
  events_.clear();
  for (const ContactTracker::Pair& p : tracker_.exited()) {
    ContactEvent e;
    e.kind = p.trigger ? ContactEvent::Kind::TriggerExit : ContactEvent::Kind::CollisionExit;
    e.a = p.a;
    e.b = p.b;
    events_.push_back(std::move(e));
  }
  for (const ContactTracker::Pair& p : tracker_.entered()) AddEnterEvent(p);
}

// Bullet puts a body to sleep after 2 s of stillness; a shorter delay asks for it sooner, but only
// while the body rests on something: a body is as still at the top of a hop, and would hang
// there.
void BulletWorld::RequestEarlySleep() {
  for (BodyRecord* b : copyOrder_) {
    const Rigidbody& rb = *b->rigidbody;
    btRigidBody& body = *b->body;
    // With a delay of 0.5 s, a body still for 0.52 s that touched something solid in this very
    // step qualifies. Bullet then puts it to sleep once its whole island is ready.
    if (rb.sleepDelay_ < Rigidbody::kLongestSleepDelay && !rb.isKinematic() &&
        body.getActivationState() == ACTIVE_TAG && body.getDeactivationTime() > rb.sleepDelay_ &&
        b->touchedAt == stepCount_)
      body.setActivationState(WANTS_DEACTIVATION);
  }
}

void BulletWorld::AddEnterEvent(const ContactTracker::Pair& pair) {
  ContactEvent e;
  e.a = pair.a;
  e.b = pair.b;
  if (pair.trigger) {
    e.kind = ContactEvent::Kind::TriggerEnter;
    events_.push_back(std::move(e));
    return;
  }
  e.kind = ContactEvent::Kind::CollisionEnter;
  const auto* m = static_cast<const btPersistentManifold*>(pair.source);
  const ObjectInfo& i0 = *InfoOf(m->getBody0());
  const ObjectInfo& i1 = *InfoOf(m->getBody1());
  for (int j = 0; j < m->getNumContacts(); ++j) {
    const btManifoldPoint& point = m->getContactPoint(j);
    const ColliderRecord* c0 = ColliderAt(i0, point.m_index0);
    const ColliderRecord* c1 = ColliderAt(i1, point.m_index1);
    if (!c0 || !c1) continue;
    // The tracker's order of a and b need not be Bullet's, and a compound's manifold may hold
    // points of other pairs, which are skipped.
    bool aIsFirst = c0->id == pair.a && c1->id == pair.b;
    bool aIsSecond = c1->id == pair.a && c0->id == pair.b;
    if (!aIsFirst && !aIsSecond) continue;
    ContactPoint cp;
    cp.point = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    // Bullet's normal points from the second object towards the first.
    cp.normal = ToGlm(aIsFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
    cp.separation = point.getDistance();
    e.points.push_back(cp);
  }
  const ColliderRecord* a = FindRecord(pair.a);
  const ColliderRecord* b = FindRecord(pair.b);
  // The velocity of b as seen from a: a moving at (0, 0, 5) into a static b gives (0, 0, -5).
  if (a && b) e.relativeVelocity = StartVelocity(*b) - StartVelocity(*a);
  events_.push_back(std::move(e));
}

// --- Queries --------------------------------------------------------------------------------

std::vector<Collider*> BulletWorld::OverlapCapsules(std::span<const QueryCapsule> capsules,
                                                    uint32_t layerMask, bool includeTriggers) {
  // Moves, additions and removals since the last sync are taken in first, so this also changes the
  // Bullet world.
  Sync();
  const uint64_t query = ++queryCount_;
  std::vector<Collider*> out;
  for (const QueryCapsule& capsule : capsules) {
    if (!IsValidCapsule(capsule)) {
      log::Error("OverlapCapsule: bad capsule ", capsule.p0, " ", capsule.p1, " radius ",
                 capsule.radius);
      continue;
    }
    glm::vec3 axis = capsule.p1 - capsule.p0;
    float length = glm::length(axis);
    // Bullet's height is the cylinder alone, which is the distance between the two end points,
    // along the Y axis.
    btCapsuleShape shape(std::max(capsule.radius, 1e-4f), length);
    btQuaternion rotation = btQuaternion::getIdentity();
    // End points this close give no usable direction, and a near-ball needs no rotation.
    if (length > 1e-6f)
      rotation = shortestArcQuat(btVector3(0.0f, 1.0f, 0.0f), ToBt(axis / length));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(rotation, ToBt((capsule.p0 + capsule.p1) * 0.5f)));
    OverlapCallback callback(probe, layerMask, includeTriggers, query);
    world_->contactTest(&probe, callback);
    // Each collider is found once per query, so its hits need only the world's order.
    std::sort(callback.hits.begin(), callback.hits.end());
    // Results are grouped by capsule and sorted by id within each group, without duplicates.
    // Accepts lets through only live colliders, so none is null.
    for (uint32_t id : callback.hits) out.push_back(FindCollider(id));
  }
  return out;
}

// --- Helpers --------------------------------------------------------------------------------

void BulletWorld::AddObject(btCollisionObject& object, int layer) {
  world_->addCollisionObject(&object, static_cast<int>(1u << layer),
                             static_cast<int>(layerMasks_[layer]));
}

void BulletWorld::RemoveObject(ColliderRecord& c) {
  if (!c.inWorld) return;
  // Wakes whatever slept against the object before its support disappears; calling this on an
  // object not in the world does nothing.
  WakePartners(c);
  world_->removeCollisionObject(c.object.get());
  c.inWorld = false;
}

void BulletWorld::WakePartners(const ColliderRecord& c) {
  // Partners are those the tracker knows from contacts; static ones have no body and need no
  // waking.
  tracker_.ForEachPartner(c.id, [this](uint32_t other) {
    ColliderRecord* r = FindRecord(other);
    if (r && r->body && r->body->inWorld) r->body->body->activate(true);
  });
}

ColliderRecord* BulletWorld::FindRecord(uint32_t id) const {
  return FindById(colliders_, id);
}

Collider* BulletWorld::FindCollider(uint32_t id) const {
  ColliderRecord* r = FindRecord(id);
  return r ? r->collider : nullptr;
}

// Finds the nearest rigidbody, starting on the collider's own object. One without a record is
// passed over, so a body further up may be found instead.
BodyRecord* BulletWorld::ResolveBody(const Collider& collider) const {
  for (const GameObject* o = &collider.gameObject(); o; o = o->parent())
    for (const auto& component : o->components())
      if (auto* rb = ComponentAs<Rigidbody>(component.get()); rb && rb->record_) return rb->record_;
  return nullptr;
}

uint64_t BulletWorld::CurrentStamp(const ColliderRecord& c) const {
  // Stops below the body's object, so that a simulated body does not mark its colliders as moved
  // in each step. Without a body every ancestor counts.
  const GameObject* stop = c.body ? &c.body->rigidbody->gameObject() : nullptr;
  uint64_t stamp = 0;
  for (const GameObject* o = &c.collider->gameObject(); o && o != stop; o = o->parent())
    stamp = std::max(stamp, o->transform().version());
  return stamp;
}

btTransform BulletWorld::PoseInBody(const ColliderRecord& c) const {
  // From local values only, so that the pose stays bit-identical while the body moves.
  const GameObject* bodyObject = &c.body->rigidbody->gameObject();
  glm::mat4 chain(1.0f);
  // Rotation is multiplied up separately, because the matrix mixes it with scale.
  glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
  for (const GameObject* o = &c.collider->gameObject(); o && o != bodyObject; o = o->parent()) {
    chain = o->transform().localMatrix() * chain;
    rotation = o->transform().localRotation() * rotation;
  }
  glm::vec3 origin = glm::vec3(chain * glm::vec4(c.shape.offset, 1.0f));
  // The loop stops below the body's object and PoseOf carries no scale, so the body's scale is
  // applied here: a child at x = 1 under a body of scale 2 gives 2.
  origin *= bodyObject->transform().lossyScale();
  return btTransform(ToBt(glm::normalize(rotation)), ToBt(origin));
}

size_t BulletWorld::bodyCount() const {
  // Removed bodies stay listed until Compact, so they are left out; colliderCount does the same.
  return std::count_if(bodies_.begin(), bodies_.end(),
                       [](const auto& b) { return b->rigidbody != nullptr; });
}

size_t BulletWorld::hullCount() const {
  std::vector<const btCollisionShape*> hulls;
  for (const auto& c : colliders_) {
    const btCollisionShape* shape = c->collider ? c->shape.shape.get() : nullptr;
    if (shape && shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) hulls.push_back(shape);
  }
  // Colliders of one mesh and scale can share a hull, so equal pointers count once: three bricks
  // on one hull plus another hull make 2.
  std::sort(hulls.begin(), hulls.end());
  return static_cast<size_t>(std::unique(hulls.begin(), hulls.end()) - hulls.begin());
}

size_t BulletWorld::colliderCount() const {
  return std::count_if(colliders_.begin(), colliders_.end(),
                       [](const auto& c) { return c->collider != nullptr; });
}

}  // namespace engine::detail
