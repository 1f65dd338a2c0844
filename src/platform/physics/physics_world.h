// The physics world of a scene: rigid bodies and colliders simulated by Bullet in fixed steps,
// contact events, and overlap queries.
//
// Contract:
//   - Simulate(dt) runs fixed steps of kFixedStep seconds for the accumulated frame time, at most
//     kMaxStepsPerFrame per call (the rest of a longer frame is dropped). Before each step the
//     scene is read into the world: bodies and colliders added, removed, enabled or disabled since
//     the last step, shapes, layers, and poses that code set on transforms (moved there; a body
//     keeps its velocity). After each step the dynamic bodies' poses are written to their
//     transforms, then contact events are delivered.
//   - Contact events are read from a list copied out of the solver after the step, never from
//     inside it, and delivered in a fixed order (by the order in which the colliders entered the
//     world) to the enabled components of both colliders' objects, and of the objects of the
//     bodies they belong to when those differ: OnCollisionEnter/Exit for solid pairs (a pair needs
//     a dynamic body on one side), OnTriggerEnter/Exit when one side is a trigger (a rigid body
//     is needed on one side). Handlers may add and remove components and destroy objects; a
//     collider that leaves the world (removed, disabled, its object destroyed or deactivated)
//     gets no further events, not even an exit. From the moment its object is marked for
//     destruction a collider's contacts are heard by nobody, although it still collides until
//     the object goes at the end of the frame.
//   - Pairs whose layers do not collide in the scene's LayerTable never touch.
//   - The same inputs and frame times give the same trajectories, bit for bit: Bullet runs on
//     this thread and everything enters it in a fixed order.
// The world lives as long as its scene; the scene's objects go first.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Scene;
class Collider;
class Rigidbody;

namespace detail {
class BulletWorld;
}

// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// A capsule for overlap queries: the centres of its two caps in world space and its radius in
// world units (0 or more). With p0 == p1 it is a ball.
struct QueryCapsule {
  glm::vec3 p0{0.0f};
  glm::vec3 p1{0.0f};
  float radius = 0.0f;
};

class PhysicsWorld {
 public:
  // Length of one fixed step, in seconds.
  static constexpr float kFixedStep = 0.02f;
  // Most steps one Simulate call runs; enough for the longest frame the scene hands over.
  static constexpr int kMaxStepsPerFrame = 20;
  // Gravity, in world units per second squared.
  static constexpr float kGravityY = -9.81f;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Runs the fixed steps due for `dt` seconds of frame time. Called by the frame loop.
  void Simulate(float dt);

  // Every collider overlapping the capsule whose cap centres are p0 and p1 (world space) with
  // `radius`, whose object's layer is in `layerMask` (bit i for layer i). Poses set by code since
  // the last step count. Ordered by the order in which the colliders entered the world; the
  // pointers are valid during the current call only.
  std::vector<Collider*> OverlapCapsule(const glm::vec3& p0, const glm::vec3& p1, float radius,
                                        uint32_t layerMask = ~0u,
                                        QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider overlapping any of `capsules`, each once: the colliders that OverlapCapsule
  // would return for each capsule in turn, keeping only each collider's first appearance. So
  // they come ordered by the first capsule that overlaps them, and within it by the order in
  // which they entered the world. Cheaper than those calls: the scene is read into the world
  // once, and a collider already found is not tested against the later capsules. A bad capsule
  // is logged and overlaps nothing. The pointers are valid during the current call only.
  std::vector<Collider*> OverlapCapsules(std::span<const QueryCapsule> capsules,
                                         uint32_t layerMask = ~0u,
                                         QueryTriggers triggers = QueryTriggers::Collide);

  // Fixed steps run since the scene started.
  uint64_t stepCount() const { return stepCount_; }
  // Bodies and colliders in the world, for tests and benchmarks.
  size_t bodyCount() const;
  size_t colliderCount() const;
  // Distinct convex hull shapes that colliders in the world use (colliders of one mesh at one
  // scale share one), as of the last step or query.
  size_t hullCount() const;

 private:
  friend class Rigidbody;
  friend class Collider;

  // Called by the components as they enter and leave the world.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);

  void DeliverContacts();
  // The collider is in the world and its object is not marked for destruction.
  bool InPlay(uint32_t colliderId) const;

  std::unique_ptr<detail::BulletWorld> bullet_;
  float accumulator_ = 0.0f;
  uint64_t stepCount_ = 0;
};

}  // namespace engine
