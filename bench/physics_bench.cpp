// Physics through the engine layer against the same world stepped by raw Bullet, in one run.
//
// One frame of a busy course: a capsule runner moved by code every frame (with its ground
// query), 300 static boxes and 200 small boxes tumbling onto them, one fixed step a frame. Both
// sides build the same shapes (the engine's margins included), insert them in the same order and
// reset the small boxes to their start every 150 frames, so they do the same simulation work; the
// difference is the engine's own cost (syncing poses, copying them back, reading contacts). The
// counter engine_over_raw is the ratio of the two frame times.
#include "engine_vs_raw.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

constexpr int kStaticColumns = 15;
constexpr int kStaticRows = 20;
constexpr int kDynamicCount = 200;
constexpr int kResetEvery = 150;
constexpr float kStep = engine::PhysicsWorld::kFixedStep;
constexpr float kRunnerRadius = 0.3f;
constexpr float kRunnerHeight = 1.8f;
constexpr float kRunnerSpeed = 3.0f;
constexpr float kRunnerWrapX = 14.0f;
constexpr float kGroundOffset = 0.1f;
// The margins the engine gives these boxes (a tenth of the smallest size, at most 4 cm) and the
// friction it gives every object.
constexpr float kStaticMargin = 0.04f;
// A tenth of 0.3 stays under the 4 cm cap; for the static boxes a tenth of 0.5 would be 5 cm, so
// the cap applies.
constexpr float kSmallMargin = 0.03f;
// Bullet multiplies the frictions of two touching bodies, so a pair of these meets with about 0.6.
constexpr float kFriction = 0.7746f;

const glm::vec3 kStaticSize{1.0f, 0.5f, 1.0f};
const glm::vec3 kSmallSize{0.3f, 0.3f, 0.3f};

// Fills the grid row by row, with box tops at 0, 0.15 or 0.30. Box 17 is column 2 of row 1: (2 +
// 2) % 3 is 1, so its centre is (2, -0.10, 1) and its top 0.15.
glm::vec3 StaticCentre(int i) {
  int col = i % kStaticColumns, row = i / kStaticColumns;
  float step = static_cast<float>((col + 2 * row) % 3) * 0.15f;  // an uneven course
  return {static_cast<float>(col), -0.25f + step, static_cast<float>(row)};
}

// Four layers, each of 5 rows of 10. Brick 124 is in layer 2, row 2, place 4: x 5.8, y 4 and z
// 8.2, of which 0.2 is the i % 3 stagger.
glm::vec3 SmallStart(int i) {
  return {1.0f + static_cast<float>(i % 10) * 1.2f, 2.0f + static_cast<float>(i / 50) * 1.0f,
          1.0f + static_cast<float>((i / 10) % 5) * 3.5f + static_cast<float>(i % 3) * 0.2f};
}

// The tilt depends on the index alone, so both sides and each reset start from the same poses:
// brick 3 gets 21, 159 and 6 degrees.
glm::quat SmallTilt(int i) {
  return glm::quat(
      glm::radians(glm::vec3(static_cast<float>(i * 37 % 90), static_cast<float>(i * 53 % 180),
                             static_cast<float>(i * 17 % 45))));
}

const glm::vec3 kRunnerStart{0.0f, 0.5f, 4.0f};

// --- The engine side ---------------------------------------------------------------------------

class RunnerMove : public engine::Component {
 public:
  void Update() override {
    glm::vec3 p = transform().position();
    // Only x is driven; y and z are kept. RawCourse::Frame repeats this rule, so the two must
    // change together.
    p.x = p.x > kRunnerWrapX ? kRunnerStart.x : p.x + kRunnerSpeed * scene().time().deltaTime();
    transform().SetPosition(p);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // The probe's end spheres are centred 0.2 and 1.5 above the feet, so with radius 0.3 it
    // reaches 0.1 below them.
    grounded = !scene()
                    .physics()
                    .OverlapCapsule(p + up * (kRunnerRadius - kGroundOffset),
                                    p + up * (kRunnerHeight - kRunnerRadius), kRunnerRadius)
                    .empty();
  }
  bool grounded = false;
};

struct EngineCourse {
  EngineCourse() {
    for (int i = 0; i < kStaticColumns * kStaticRows; ++i) {
      engine::GameObject* o = scene.CreateObject("ground");
      o->transform().SetPosition(StaticCentre(i));
      o->AddComponent<engine::BoxCollider>()->SetSize(kStaticSize);
    }
    for (int i = 0; i < kDynamicCount; ++i) {
      engine::GameObject* o = scene.CreateObject("brick");
      o->AddComponent<engine::BoxCollider>()->SetSize(kSmallSize);
      auto* body = o->AddComponent<engine::Rigidbody>();
      // Raw Bullet bodies have no angular damping by default, so drag here would make the two
      // sides tumble differently.
      body->SetAngularDrag(0.0f);
      bricks.push_back(body);
    }
    engine::GameObject* runner = scene.CreateObject("runner");
    runner->transform().SetPosition(kRunnerStart);
    auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(kRunnerRadius);
    capsule->SetHeight(kRunnerHeight);
    capsule->SetCenter({0.0f, kRunnerHeight * 0.5f, 0.0f});
    runner->AddComponent<engine::Rigidbody>()->SetFreezeRotation(glm::bvec3(true));
    runner->AddComponent<RunnerMove>();
    Reset();
  }
  // Velocities are cleared with the poses, or a brick would carry the last round's motion into the
  // next.
  void Reset() {
    for (int i = 0; i < kDynamicCount; ++i) {
      bricks[i]->transform().SetPositionAndRotation(SmallStart(i), SmallTilt(i));
      bricks[i]->SetVelocity(glm::vec3(0.0f));
      bricks[i]->SetAngularVelocity(glm::vec3(0.0f));
    }
  }
  void Frame(int frame) {
    if (frame % kResetEvery == 0) Reset();
    scene.Step(kStep);
  }
  engine::Scene scene;
  std::vector<engine::Rigidbody*> bricks;
};

// --- The raw Bullet side -----------------------------------------------------------------------

using brick::bench::Bt;

// Counts points that touch or penetrate; Bullet can also report points still a small gap apart,
// with a positive distance.
struct CountHits : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (p.getDistance() <= 0.0f) ++hits;
    return 0.0f;
  }
  int hits = 0;
};

struct RawCourse {
  RawCourse()
      : staticShape(Bt(kStaticSize * 0.5f)),
        smallShape(Bt(kSmallSize * 0.5f)),
        runnerShape(kRunnerRadius, kRunnerHeight - 2.0f * kRunnerRadius) {
    staticShape.setMargin(kStaticMargin);
    smallShape.setMargin(kSmallMargin);
    for (int i = 0; i < kStaticColumns * kStaticRows; ++i) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(&staticShape);
      o->setFriction(kFriction);
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(StaticCentre(i))));
      // RawWorld turns forced bounds updates off, so Bullet skips sleeping objects when it
      // refreshes bounds each step. The transform must be set before the add, which computes the
      // bounds.
      o->forceActivationState(ISLAND_SLEEPING);
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(std::move(o));
    }
    btVector3 inertia;
    smallShape.calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < kDynamicCount; ++i) {
      // There is no motion state, so the pose is read and written on the body itself. The bricks
      // enter at the origin and Reset places them before the first step.
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &smallShape, inertia);
      info.m_friction = kFriction;
      bricks.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bricks.back().get());
    }
    runnerShape.calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &runnerShape, inertia);
    info.m_friction = kFriction;
    runner = std::make_unique<btRigidBody>(info);
    runner->setAngularFactor(0.0f);
    runner->setCenterOfMassTransform(
        btTransform(btQuaternion::getIdentity(), Bt(kRunnerStart) + RunnerCentre()));
    world.addRigidBody(runner.get());
    Reset();
  }
  // The bodies are declared after the world and so die before it; they must leave it first, or it
  // would hold dangling pointers.
  ~RawCourse() {
    world.removeRigidBody(runner.get());
    for (auto& b : bricks) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  static btVector3 RunnerCentre() { return btVector3(0.0f, kRunnerHeight * 0.5f, 0.0f); }
  void Reset() {
    for (int i = 0; i < kDynamicCount; ++i) {
      bricks[i]->setCenterOfMassTransform(btTransform(Bt(SmallTilt(i)), Bt(SmallStart(i))));
      bricks[i]->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
      bricks[i]->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
      // A brick that came to rest may be asleep, and would hang at its start without this.
      bricks[i]->activate(true);
    }
  }
  void Frame(int frame) {
    if (frame % kResetEvery == 0) Reset();
    // With 0 substeps Bullet runs one step of the length given and carries no time over between
    // frames.
    world.stepSimulation(kStep, 0, kStep);
    btVector3 feet = runner->getWorldTransform().getOrigin() - RunnerCentre();
    feet.setX(feet.x() > kRunnerWrapX ? kRunnerStart.x : feet.x() + kRunnerSpeed * kStep);
    runner->setCenterOfMassTransform(
        btTransform(btQuaternion::getIdentity(), feet + RunnerCentre()));
    runner->activate(true);
    // The runner was moved after the step, so the broadphase holds its old bounds until this
    // refreshes them for the contact test.
    world.updateSingleAabb(runner.get());
    // The same capsule as the engine's query. Bullet takes the distance between the end spheres'
    // centres, 1.8 - 0.6 + 0.1 = 1.3, and mid is (0.2 + 1.5) / 2 = 0.85 above the feet.
    btCapsuleShape probeShape(kRunnerRadius, kRunnerHeight - 2.0f * kRunnerRadius + kGroundOffset);
    btCollisionObject probe;
    probe.setCollisionShape(&probeShape);
    float mid = (kRunnerRadius - kGroundOffset + kRunnerHeight - kRunnerRadius) * 0.5f;
    probe.setWorldTransform(
        btTransform(btQuaternion::getIdentity(), feet + btVector3(0.0f, mid, 0.0f)));
    CountHits hits;
    world.contactTest(&probe, hits);
    grounded = hits.hits > 0;
  }

  brick::bench::RawWorld raw;
  btDiscreteDynamicsWorld& world = raw.world;
  btCollisionDispatcher& dispatcher = raw.dispatcher;
  btBoxShape staticShape;
  btBoxShape smallShape;
  btCapsuleShape runnerShape;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bricks;
  std::unique_ptr<btRigidBody> runner;
  bool grounded = false;
};

void BM_PhysicsBusyCourseFrame(benchmark::State& state) {
  engine::log::SetStderrEnabled(false);
  EngineCourse engineCourse;
  RawCourse rawCourse;
  brick::bench::TimeEngineAgainstRaw(state, engineCourse, rawCourse);
  engine::log::SetStderrEnabled(true);
}
// 3000 frames are 20 whole rounds of 150, so each stage of the tumble weighs the same in the
// means. The benchmark's own time covers both sides together; the counters split them.
BENCHMARK(BM_PhysicsBusyCourseFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
