// Physics shaped like the game, through the engine layer and by raw Bullet doing the same, in one
// run: a strip of course (static floor boxes) with pickup triggers along it, a capsule runner
// moved by code every frame, road pieces whose two colliders sit on child objects (one compound
// body each), and spills of convex hulls added mid-run: every half second twelve wedge-shaped
// bricks of one mesh appear above the runner, tumble onto the course and through the triggers,
// and go four seconds later, as shed bricks go with their level. Both sides build the same
// shapes (one hull shared by every brick, as the engine shares a mesh's hull), insert and remove
// them in the same order and read the step's contacts; the engine side also creates and destroys
// the scene objects. The counter engine_over_raw is the ratio of the two frame times.
#include "engine_vs_raw.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = engine::PhysicsWorld::kFixedStep;
constexpr int kFloorPieces = 40;
constexpr float kFloorLength = 3.0f;
constexpr int kTriggers = 60;
constexpr int kRoadPieces = 24;
constexpr int kSpillEvery = 25;  // fixed steps: half a second
constexpr int kSpillBricks = 12;
constexpr int kSpillLifetime = 200;  // fixed steps: four seconds
constexpr float kRunnerSpeed = 4.0f;
constexpr float kRunnerRadius = 0.3f;
constexpr float kRunnerHeight = 1.8f;
constexpr float kCourseEnd = kFloorPieces * kFloorLength - 4.0f;
// The margins and friction the engine gives these shapes (a tenth of the smallest size, at most
// 4 cm; 0.6 for every pair).
constexpr float kFloorMargin = 0.04f;
constexpr float kPartMargin = 0.03f;
constexpr float kTriggerMargin = 0.04f;
constexpr float kBrickMargin = 0.012f;
constexpr float kFriction = 0.7746f;

const glm::vec3 kFloorSize{3.0f, 1.0f, kFloorLength};
const glm::vec3 kTriggerSize{0.6f, 0.6f, 0.6f};
const glm::vec3 kPartSize{1.0f, 0.3f, 0.6f};
const glm::vec3 kBrickScale{0.12f, 0.3f, 0.3f};

glm::vec3 FloorCentre(int i) {
  return {0.0f, -0.5f, (static_cast<float>(i) + 0.5f) * kFloorLength};
}
glm::vec3 TriggerCentre(int i) {
  return {static_cast<float>(i % 3 - 1), 0.5f, 1.0f + static_cast<float>(i) * 1.9f};
}
glm::vec3 RoadStart(int i) {
  return {1.0f - static_cast<float>(i % 2) * 2.0f, 1.5f + static_cast<float>(i % 4) * 0.5f,
          2.0f + static_cast<float>(i) * 4.5f};
}
// Where brick `k` of a spill starts, around the runner's back, tilted as it hung.
glm::vec3 BrickOffset(int k) {
  return {static_cast<float>(k % 3) * 0.3f - 0.3f, 1.2f + static_cast<float>(k / 6) * 0.1f,
          static_cast<float>((k / 3) % 2) * 0.25f - 0.1f};
}
glm::quat BrickTilt(int k) {
  return glm::quat(glm::radians(
      glm::vec3(static_cast<float>(k * 17 % 40), static_cast<float>(k * 53 % 180), 0.0f)));
}
// Each road piece's two parts, on child objects, side by side.
glm::vec3 PartOffset(int part) {
  return {part == 0 ? -0.5f : 0.5f, 0.0f, 0.0f};
}

// A wedge: a brick with its top edge cut off on one side, so it is no box and collides as a hull.
std::vector<glm::vec3> WedgePoints() {
  return {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
          {-0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},  {-0.5f, 0.2f, 0.5f},  {0.5f, 0.2f, 0.5f}};
}

std::shared_ptr<const engine::Mesh> WedgeMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  for (const glm::vec3& p : WedgePoints()) {
    engine::MeshVertex v;
    v.position = p;
    mesh->vertices.push_back(v);
  }
  return mesh;
}

// The runner's place along the course at a fixed step.
glm::vec3 RunnerFeet(int step) {
  float z = 1.0f + std::fmod(static_cast<float>(step) * kStep * kRunnerSpeed, kCourseEnd);
  return {0.0f, 0.0f, z};
}

// --- The engine side ---------------------------------------------------------------------------

struct EngineGame {
  EngineGame() : wedge(WedgeMesh()) {
    for (int i = 0; i < kFloorPieces; ++i) {
      engine::GameObject* o = scene.CreateObject("floor");
      o->transform().SetPosition(FloorCentre(i));
      o->AddComponent<engine::BoxCollider>()->SetSize(kFloorSize);
    }
    for (int i = 0; i < kTriggers; ++i) {
      engine::GameObject* o = scene.CreateObject("pickup");
      o->transform().SetPosition(TriggerCentre(i));
      auto* box = o->AddComponent<engine::BoxCollider>();
      box->SetSize(kTriggerSize);
      box->SetTrigger(true);
    }
    for (int i = 0; i < kRoadPieces; ++i) {
      engine::GameObject* piece = scene.CreateObject("road");
      piece->transform().SetPosition(RoadStart(i));
      for (int part = 0; part < 2; ++part) {
        engine::GameObject* child = scene.CreateObject("part", piece);
        child->transform().SetLocalPosition(PartOffset(part));
        child->AddComponent<engine::BoxCollider>()->SetSize(kPartSize);
      }
      piece->AddComponent<engine::Rigidbody>();
    }
    runner = scene.CreateObject("runner");
    runner->transform().SetPosition(RunnerFeet(0));
    auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(kRunnerRadius);
    capsule->SetHeight(kRunnerHeight);
    capsule->SetCenter({0.0f, kRunnerHeight * 0.5f, 0.0f});
    runner->AddComponent<engine::Rigidbody>()->SetFreezeRotation(glm::bvec3(true));
  }
  void Frame(int step) {
    if (step % kSpillEvery == 0) Spill(step);
    if (spills.size() * kSpillEvery > kSpillLifetime) {
      for (engine::GameObject* brick : spills.front()) scene.Destroy(brick);
      spills.pop_front();
    }
    runner->transform().SetPosition(RunnerFeet(step));
    scene.Step(kStep);
  }
  void Spill(int step) {
    std::vector<engine::GameObject*> bricks;
    glm::vec3 back = RunnerFeet(step);
    for (int k = 0; k < kSpillBricks; ++k) {
      engine::GameObject* brick = scene.CreateObject("brick");
      brick->transform().SetPositionAndRotation(back + BrickOffset(k), BrickTilt(k));
      brick->transform().SetLocalScale(kBrickScale);
      brick->AddComponent<engine::MeshFilter>()->mesh = wedge;
      brick->AddComponent<engine::MeshCollider>()->SetConvex(true);
      brick->AddComponent<engine::Rigidbody>();
      bricks.push_back(brick);
    }
    spills.push_back(std::move(bricks));
  }
  engine::Scene scene;
  std::shared_ptr<const engine::Mesh> wedge;
  engine::GameObject* runner = nullptr;
  std::deque<std::vector<engine::GameObject*>> spills;
};

// --- The raw Bullet side -----------------------------------------------------------------------

using brick::bench::Bt;

struct RawGame {
  RawGame()
      : floorShape(Bt(kFloorSize * 0.5f)),
        triggerShape(Bt(kTriggerSize * 0.5f)),
        partShape(Bt(kPartSize * 0.5f)),
        runnerShape(kRunnerRadius, kRunnerHeight - 2.0f * kRunnerRadius) {
    floorShape.setMargin(kFloorMargin);
    triggerShape.setMargin(kTriggerMargin);
    partShape.setMargin(kPartMargin);
    for (const glm::vec3& p : WedgePoints()) brickShape.addPoint(Bt(p * kBrickScale), false);
    brickShape.setMargin(kBrickMargin);
    brickShape.recalcLocalAabb();
    brickShape.calculateLocalInertia(1.0f, brickInertia);
    for (int i = 0; i < kFloorPieces; ++i) AddStatic(floorShape, FloorCentre(i), 0);
    for (int i = 0; i < kTriggers; ++i)
      AddStatic(triggerShape, TriggerCentre(i), btCollisionObject::CF_NO_CONTACT_RESPONSE);
    roadShape = std::make_unique<btCompoundShape>(false, 2);
    for (int part = 0; part < 2; ++part)
      roadShape->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(PartOffset(part))),
                               &partShape);
    btVector3 inertia;
    roadShape->calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < kRoadPieces; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, roadShape.get(), inertia);
      info.m_friction = kFriction;
      auto body = std::make_unique<btRigidBody>(info);
      body->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), Bt(RoadStart(i))));
      world.addRigidBody(body.get());
      roads.push_back(std::move(body));
    }
    runnerShape.calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &runnerShape, inertia);
    info.m_friction = kFriction;
    runner = std::make_unique<btRigidBody>(info);
    runner->setAngularFactor(0.0f);
    PlaceRunner(0);
    world.addRigidBody(runner.get());
  }
  ~RawGame() {
    world.removeRigidBody(runner.get());
    for (auto& spill : spills)
      for (auto& b : spill) world.removeRigidBody(b.get());
    for (auto& b : roads) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  void AddStatic(btCollisionShape& shape, const glm::vec3& at, int flags) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    o->setFriction(kFriction);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | flags);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    o->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
  }
  void PlaceRunner(int step) {
    btVector3 centre = Bt(RunnerFeet(step)) + btVector3(0.0f, kRunnerHeight * 0.5f, 0.0f);
    runner->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), centre));
    runner->activate(true);
  }
  void Frame(int step) {
    if (step % kSpillEvery == 0) Spill(step);
    if (spills.size() * kSpillEvery > kSpillLifetime) {
      for (auto& b : spills.front()) world.removeRigidBody(b.get());
      spills.pop_front();
    }
    PlaceRunner(step);
    world.updateSingleAabb(runner.get());
    world.stepSimulation(kStep, 0, kStep);
    touching = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      if (dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touching;
  }
  void Spill(int step) {
    std::vector<std::unique_ptr<btRigidBody>> bricks;
    glm::vec3 back = RunnerFeet(step);
    for (int k = 0; k < kSpillBricks; ++k) {
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &brickShape, brickInertia);
      info.m_friction = kFriction;
      auto body = std::make_unique<btRigidBody>(info);
      body->setCenterOfMassTransform(btTransform(Bt(BrickTilt(k)), Bt(back + BrickOffset(k))));
      world.addRigidBody(body.get());
      bricks.push_back(std::move(body));
    }
    spills.push_back(std::move(bricks));
  }

  brick::bench::RawWorld raw;
  btDiscreteDynamicsWorld& world = raw.world;
  btCollisionDispatcher& dispatcher = raw.dispatcher;
  btBoxShape floorShape;
  btBoxShape triggerShape;
  btBoxShape partShape;
  btCapsuleShape runnerShape;
  btConvexHullShape brickShape;
  btVector3 brickInertia;
  std::unique_ptr<btCompoundShape> roadShape;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> roads;
  std::deque<std::vector<std::unique_ptr<btRigidBody>>> spills;
  std::unique_ptr<btRigidBody> runner;
  int touching = 0;
};

void BM_PhysicsGameShapedFrame(benchmark::State& state) {
  engine::log::SetStderrEnabled(false);
  EngineGame engineGame;
  RawGame rawGame;
  brick::bench::TimeEngineAgainstRaw(state, engineGame, rawGame);
  state.counters["hulls"] = static_cast<double>(engineGame.scene.physics().hullCount());
  engine::log::SetStderrEnabled(true);
}
BENCHMARK(BM_PhysicsGameShapedFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
