#include "platform/physics/physics_world.h"

#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace engine {
namespace {

// The objects whose components hear about a contact of `self`: its own object, then the object
// of the body it belongs to if that is another one.
std::vector<GameObject*> ReceiversOf(const Collider& self) {
  std::vector<GameObject*> out{&self.gameObject()};
  if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != out.front())
    out.push_back(&body->gameObject());
  return out;
}

Collision MakeCollision(Collider& other, const detail::ContactEvent& e, bool flip) {
  Collision c;
  c.collider = &other;
  c.rigidbody = other.attachedRigidbody();
  c.gameObject = &other.gameObject();
  c.contacts = e.points;
  c.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
  if (flip)
    for (ContactPoint& p : c.contacts) p.normal = -p.normal;
  return c;
}

void Notify(Component& receiver, detail::ContactEvent::Kind kind, Collider& other,
            const Collision& collision) {
  using Kind = detail::ContactEvent::Kind;
  switch (kind) {
    case Kind::CollisionEnter:
      receiver.OnCollisionEnter(collision);
      break;
    case Kind::CollisionExit:
      receiver.OnCollisionExit(collision);
      break;
    case Kind::TriggerEnter:
      receiver.OnTriggerEnter(other);
      break;
    case Kind::TriggerExit:
      receiver.OnTriggerExit(other);
      break;
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : bullet_(std::make_unique<detail::BulletWorld>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Simulate(float dt) {
  if (!(dt > 0.0f)) return;
  accumulator_ += dt;
  int steps = 0;
  while (accumulator_ >= kFixedStep && steps < kMaxStepsPerFrame) {
    bullet_->Sync();
    bullet_->Step();
    accumulator_ -= kFixedStep;
    ++steps;
    ++stepCount_;
    DeliverContacts();
  }
  // A frame that needed more steps than the bound drops the rest rather than carrying it into
  // the next frames.
  if (accumulator_ >= kFixedStep) accumulator_ = 0.0f;
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const glm::vec3& p0, const glm::vec3& p1,
                                                    float radius, uint32_t layerMask,
                                                    QueryTriggers triggers) {
  QueryCapsule capsule{p0, p1, radius};
  return OverlapCapsules({&capsule, 1}, layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapCapsules(std::span<const QueryCapsule> capsules,
                                                     uint32_t layerMask, QueryTriggers triggers) {
  return bullet_->OverlapCapsules(capsules, layerMask, triggers == QueryTriggers::Collide);
}

size_t PhysicsWorld::bodyCount() const {
  return bullet_->bodyCount();
}

size_t PhysicsWorld::colliderCount() const {
  return bullet_->colliderCount();
}

size_t PhysicsWorld::hullCount() const {
  return bullet_->hullCount();
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  bullet_->AddBody(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  bullet_->RemoveBody(body);
}

void PhysicsWorld::AddCollider(Collider& collider) {
  bullet_->AddCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  bullet_->RemoveCollider(collider);
}

bool PhysicsWorld::InPlay(uint32_t colliderId) const {
  const Collider* collider = bullet_->FindCollider(colliderId);
  return collider != nullptr && !collider->gameObject().destroyPending();
}

void PhysicsWorld::DeliverContacts() {
  // Handlers may add, remove and destroy anything: every call first checks that both colliders
  // are still in play, and the receivers' component lists are copied before the calls. An object
  // marked for destruction (say, the last level's runner, replaced before this step) still
  // collides in the step, but nobody hears of it: it must not act on what replaced it.
  for (const detail::ContactEvent& e : bullet_->TakeEvents()) {
    for (bool flip : {false, true}) {
      uint32_t selfId = flip ? e.b : e.a;
      uint32_t otherId = flip ? e.a : e.b;
      if (!InPlay(selfId) || !InPlay(otherId)) break;
      Collider* self = bullet_->FindCollider(selfId);
      Collider* other = bullet_->FindCollider(otherId);
      Collision collision;
      if (e.kind == detail::ContactEvent::Kind::CollisionEnter ||
          e.kind == detail::ContactEvent::Kind::CollisionExit)
        collision = MakeCollision(*other, e, flip);
      for (GameObject* object : ReceiversOf(*self)) {
        std::vector<std::shared_ptr<Component>> components = object->components();
        for (const std::shared_ptr<Component>& c : components) {
          if (!InPlay(selfId) || !InPlay(otherId)) break;
          if (!c->isActiveAndEnabled()) continue;
          Notify(*c, e.kind, *other, collision);
        }
      }
    }
  }
}

}  // namespace engine
