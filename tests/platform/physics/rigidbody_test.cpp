// Rigid body settings: mass, forces, velocity, drag, freezing, kinematic bodies, and bodies that
// come and go at run time.
#include "physics_test_scene.h"
#include "platform/log/log.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

using namespace physics_test;

TEST(Rigidbody, MassOfZeroOrLessIsClampedAndStaysDynamic) {
  struct Case {
    float set;
    float expected;
  };
  for (const Case& c :
       {Case{0.0f, Rigidbody::kMinMass}, Case{-3.0f, Rigidbody::kMinMass}, Case{2.5f, 2.5f}}) {
    SCOPED_TRACE(c.set);
    Scene scene;
    StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    Rigidbody* body = BoxBody(scene, "box", {0.0f, 5.0f, 0.0f});
    body->SetMass(c.set);
    EXPECT_EQ(body->mass(), c.expected);
    RunFrames(scene, 25);
    EXPECT_LT(body->transform().position().y, 4.0f);  // it falls ...
    RunFrames(scene, 100);
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.01f);  // ... and lands
  }
  ScopedLogCapture log;
  Scene scene;
  Rigidbody* body = BoxBody(scene, "box", {0.0f, 0.0f, 0.0f});
  body->SetMass(NAN);
  EXPECT_EQ(body->mass(), 1.0f);
  EXPECT_TRUE(log->Contains("mass must be finite"));
}

TEST(Rigidbody, ForceModesChangeTheVelocityByTheirOwnRule) {
  struct Case {
    ForceMode mode;
    float expectedDeltaV;  // for a push of 10 on a mass of 2
  };
  for (const Case& c :
       {Case{ForceMode::Force, 10.0f * 0.02f / 2.0f}, Case{ForceMode::Impulse, 10.0f / 2.0f},
        Case{ForceMode::VelocityChange, 10.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Scene scene;
    Rigidbody* body = BoxBody(scene, "box", {0.0f, 0.0f, 0.0f});
    body->SetMass(2.0f);
    body->SetUseGravity(false);
    body->AddForce({10.0f, 0.0f, 0.0f}, c.mode);
    scene.Step(0.01f);  // no fixed step yet: the push waits
    EXPECT_EQ(body->velocity().x, 0.0f);
    scene.Step(0.01f);
    EXPECT_NEAR(body->velocity().x, c.expectedDeltaV, 1e-5f);
    RunFrames(scene, 3);  // applied once only
    EXPECT_NEAR(body->velocity().x, c.expectedDeltaV, 1e-5f);
  }
}

TEST(Rigidbody, BounceForceGivesOneStepOfPush) {
  // The bounce pad adds an upward force once: an impulse of F × 0.02 on the runner.
  Scene scene;
  Rigidbody* runner = CapsuleBody(scene, "runner", {0.0f, 0.0f, 0.0f});
  runner->SetMass(2.0f);
  runner->SetVelocity({1.0f, 0.0f, 0.0f});
  runner->AddForce({0.0f, 500.0f, 0.0f});
  RunFrames(scene, 1);
  EXPECT_NEAR(runner->velocity().y, 500.0f * 0.02f / 2.0f - 9.81f * 0.02f, 1e-4f);
  EXPECT_NEAR(runner->velocity().x, 1.0f, 1e-6f);  // set in the same frame: both count
}

TEST(Rigidbody, DragSlowsTheBodyByItsStepRule) {
  Scene scene;
  Rigidbody* body = BoxBody(scene, "box", {0.0f, 0.0f, 0.0f});
  body->SetUseGravity(false);
  body->SetDrag(1.0f);
  body->SetVelocity({4.0f, 0.0f, 0.0f});
  RunFrames(scene, 50);
  EXPECT_NEAR(body->velocity().x, 4.0f * std::pow(1.0f / 1.02f, 50.0f), 1e-3f);
}

TEST(Rigidbody, FrozenAxesStayFrozen) {
  // A box balanced on an edge tips over unless its rotation is frozen; a frozen y position
  // keeps it from falling.
  struct Case {
    glm::bvec3 rotation, position;
    bool tips, falls;
  };
  const Case cases[] = {
      {glm::bvec3(false), glm::bvec3(false), true, true},
      {glm::bvec3(true), glm::bvec3(false), false, true},
      {glm::bvec3(false), {false, true, false}, false, false},
  };
  for (const Case& c : cases) {
    Scene scene;
    StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    Rigidbody* body = BoxBody(scene, "box", {0.0f, 0.8f, 0.0f});
    body->transform().SetEulerAngles({0.0f, 0.0f, 40.0f});
    body->SetFreezeRotation(c.rotation);
    body->SetFreezePosition(c.position);
    RunFrames(scene, 100);
    float angle = body->transform().eulerAngles().z;
    bool tipped = std::abs(angle - 40.0f) > 5.0f;
    EXPECT_EQ(tipped, c.tips) << angle;
    EXPECT_EQ(body->transform().position().y < 0.75f, c.falls);
  }
}

TEST(Rigidbody, KinematicBodyIgnoresGravityAndCarriesWhatRestsOnIt) {
  Scene scene;
  Rigidbody* lift = BoxBody(scene, "lift", {0.0f, 0.0f, 0.0f}, {4.0f, 0.5f, 4.0f});
  lift->SetKinematic(true);
  Rigidbody* box = BoxBody(scene, "box", {0.0f, 0.75f, 0.0f}, glm::vec3(1.0f));
  RunFrames(scene, 50);
  EXPECT_EQ(lift->transform().position().y, 0.0f);
  EXPECT_NEAR(box->transform().position().y, 0.75f, 0.01f);
  for (int i = 1; i <= 50; ++i) {
    lift->transform().SetPosition({0.0f, 0.02f * static_cast<float>(i), 0.0f});
    scene.Step(PhysicsWorld::kFixedStep);
  }
  EXPECT_NEAR(box->transform().position().y, 1.75f, 0.03f);
}

TEST(Rigidbody, ShedBrickLeavesTheRunnerAndFallsOnItsOwn) {
  for (bool queryInBetween : {false, true}) {
    SCOPED_TRACE(queryInBetween ? "with a query while half shed" : "shed at once");
    Scene scene;
    int discard = 9;
    scene.layers().SetName(discard, "DiscardBrick");
    GameObject* level = scene.CreateObject("level");
    StaticBox(scene, "ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}, level);
    Rigidbody* runner = CapsuleBody(scene, "runner", {0.0f, 0.0f, 0.0f});
    GameObject* basket = scene.CreateObject("basket", &runner->gameObject());
    basket->transform().SetLocalPosition({0.0f, 1.2f, -0.4f});
    GameObject* brick = scene.CreateObject("brick", basket);
    brick->transform().SetLocalScale({0.12f, 0.3f, 0.3f});
    auto cube = std::make_shared<Mesh>();
    for (int i = 0; i < 8; ++i) {
      MeshVertex v;
      v.position = glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
      cube->vertices.push_back(v);
    }
    brick->AddComponent<MeshFilter>()->mesh = cube;
    RunFrames(scene, 25);
    glm::vec3 hungAt = brick->transform().position();

    brick->AddComponent<MeshCollider>()->SetConvex(true);
    if (queryInBetween) scene.physics().OverlapCapsule({0, 5, 0}, {0, 6, 0}, 0.1f);
    auto* body = brick->AddComponent<Rigidbody>();
    body->SetMass(0.0f);
    brick->SetParent(level);
    brick->SetTag("DiscardBrick");
    brick->SetLayer(discard);
    RunFrames(scene, 100);

    EXPECT_NEAR(runner->transform().position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(runner->velocity().y, 0.0f, 1e-3f);
    glm::vec3 landed = brick->transform().position();
    EXPECT_LT(landed.y, 0.2f);  // on the ground, lying or standing
    EXPECT_NEAR(landed.x, hungAt.x, 0.5f);
    EXPECT_NEAR(landed.z, hungAt.z, 0.5f);
    EXPECT_EQ(scene.physics().bodyCount(), 2u);
  }
}

TEST(Rigidbody, EveryBodyAddedInOneSyncFallsAndLands) {
  // A spill puts a row of bodies in at once; the world takes them in an order of its own.
  for (int count : {1, 2, 3, 37, 64}) {
    SCOPED_TRACE(count);
    Scene scene;
    StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 10.0f});
    RunFrames(scene, 1);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < count; ++i) {
      glm::vec3 at(1.5f * static_cast<float>(i), 2.0f + 0.1f * static_cast<float>(i % 5), 0.0f);
      bodies.push_back(BoxBody(scene, "box" + std::to_string(i), at));
    }
    RunFrames(scene, 120);
    EXPECT_EQ(scene.physics().bodyCount(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      glm::vec3 p = bodies[i]->transform().position();
      EXPECT_NEAR(p.y, 0.5f, 0.01f) << "box " << i;
      EXPECT_NEAR(p.x, 1.5f * static_cast<float>(i), 0.01f) << "box " << i;
    }
  }
}

TEST(Rigidbody, AStillBodySleepsAfterItsDelayAndWakesWhenPushedOrHit) {
  // Dropped from half a unit, the box lands and is still from about frame 16 on.
  constexpr int kStillFrom = 16;
  for (float delay : {0.1f, 0.25f, 0.5f, 2.0f}) {
    SCOPED_TRACE(delay);
    Scene scene;
    StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    Rigidbody* body = BoxBody(scene, "box", {0.0f, 1.0f, 0.0f});
    body->SetSleepDelay(delay);
    const int delayFrames = static_cast<int>(delay / PhysicsWorld::kFixedStep);
    RunFrames(scene, kStillFrom + delayFrames - 5);
    EXPECT_FALSE(body->isSleeping());
    RunFrames(scene, 10);
    EXPECT_TRUE(body->isSleeping());
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.01f);

    body->SetVelocity({1.0f, 0.0f, 0.0f});
    RunFrames(scene, 1);
    EXPECT_FALSE(body->isSleeping()) << "a velocity given by code wakes it";
    RunFrames(scene, delayFrames + 50);
    ASSERT_TRUE(body->isSleeping());
    BoxBody(scene, "dropped", body->transform().position() + glm::vec3(0.0f, 1.5f, 0.0f));
    RunFrames(scene, 40);
    EXPECT_GT(body->transform().position().y, 0.49f);
    EXPECT_FALSE(body->isSleeping()) << "a box landing on it wakes it";
  }
}

// Tossed up at 0.7 units/s, a box is under the sleep thresholds for the seven steps around the
// top of its hop: longer than the delays below. It must not hang there, but land and then sleep.
// A body drifting with no gravity never touches anything: only Bullet's own 2 s put it to sleep.
TEST(Rigidbody, AShortSleepDelayWaitsUntilTheBodyRestsOnSomething) {
  for (float delay : {0.04f, 0.1f}) {
    SCOPED_TRACE(delay);
    Scene scene;
    StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    Rigidbody* tossed = BoxBody(scene, "tossed", {0.0f, 2.0f, 0.0f});
    tossed->SetSleepDelay(delay);
    tossed->SetVelocity({0.0f, 0.7f, 0.0f});
    Rigidbody* drifting = BoxBody(scene, "drifting", {5.0f, 6.0f, 0.0f});
    drifting->SetSleepDelay(delay);
    drifting->SetUseGravity(false);
    drifting->SetVelocity({0.3f, 0.0f, 0.0f});
    RunFrames(scene, 12);  // the top of the hop is past
    EXPECT_FALSE(tossed->isSleeping());
    EXPECT_LT(tossed->transform().position().y, 1.95f);
    RunFrames(scene, 60);
    EXPECT_NEAR(tossed->transform().position().y, 0.5f, 0.01f);
    EXPECT_TRUE(tossed->isSleeping());
    EXPECT_FALSE(drifting->isSleeping());
    EXPECT_GT(drifting->transform().position().x, 5.3f);
  }
}

TEST(Rigidbody, BadSettingsAreRefused) {
  ScopedLogCapture log;
  Scene scene;
  Rigidbody* body = BoxBody(scene, "box", {0.0f, 0.0f, 0.0f});
  body->SetDrag(-1.0f);
  body->SetAngularDrag(NAN);
  body->SetVelocity({INFINITY, 0.0f, 0.0f});
  body->AddForce({0.0f, NAN, 0.0f});
  body->SetSleepDelay(0.0f);
  body->SetSleepDelay(2.5f);
  EXPECT_EQ(body->drag(), 0.0f);
  EXPECT_EQ(body->angularDrag(), 0.0f);
  EXPECT_EQ(body->sleepDelay(), Rigidbody::kLongestSleepDelay);
  EXPECT_EQ(log->Count(LogLevel::Error), 6u);
  RunFrames(scene, 1);
  EXPECT_TRUE(std::isfinite(body->velocity().y));
}

}  // namespace
}  // namespace engine
