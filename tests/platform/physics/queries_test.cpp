// Capsule overlap queries: layer masks, triggers, and poses set by code since the last step.
#include "physics_test_scene.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace engine {
namespace {

using namespace physics_test;

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> out;
  for (Collider* c : colliders) out.push_back(c->gameObject().name());
  return out;
}

uint32_t Bit(int layer) {
  return 1u << layer;
}

class OverlapCapsuleTest : public ::testing::Test {
 protected:
  OverlapCapsuleTest() {
    StaticBox(scene, "solid", {-1.0f, 0.0f, 0.0f}, glm::vec3(1.0f))->SetLayer(1);
    GameObject* zone = StaticBox(scene, "zone", {0.0f, 0.0f, 1.0f}, glm::vec3(1.0f));
    zone->SetLayer(2);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    StaticBox(scene, "other", {1.0f, 0.0f, 0.0f}, glm::vec3(1.0f))->SetLayer(3);
    StaticBox(scene, "far", {10.0f, 0.0f, 0.0f}, glm::vec3(1.0f))->SetLayer(1);
    // A body whose collider sits on a child on another layer than the body's object.
    GameObject* crate = scene.CreateObject("crate");
    crate->transform().SetPosition({0.0f, 0.0f, -1.0f});
    crate->SetLayer(3);
    GameObject* part = StaticBox(scene, "part", {0.0f, 0.0f, -1.0f}, glm::vec3(1.0f), crate);
    part->SetLayer(1);
    crate->AddComponent<Rigidbody>()->SetUseGravity(false);
    scene.Step(PhysicsWorld::kFixedStep);
  }
  std::vector<std::string> Query(uint32_t mask, QueryTriggers triggers = QueryTriggers::Collide) {
    // A capsule standing at the origin, touching all but the far box.
    return Names(scene.physics().OverlapCapsule({0, -0.5f, 0}, {0, 0.5f, 0}, 0.8f, mask, triggers));
  }
  Scene scene;
};

TEST_F(OverlapCapsuleTest, RespectsTheMaskAndIncludesTriggersByDefault) {
  EXPECT_EQ(Query(~0u), (std::vector<std::string>{"solid", "zone", "other", "part"}));
  EXPECT_EQ(Query(Bit(1) | Bit(2)), (std::vector<std::string>{"solid", "zone", "part"}));
  EXPECT_EQ(Query(Bit(1) | Bit(2), QueryTriggers::Ignore),
            (std::vector<std::string>{"solid", "part"}));
  // Each collider's own layer counts, not its body's.
  EXPECT_EQ(Query(Bit(3)), (std::vector<std::string>{"other"}));
  EXPECT_TRUE(Query(0).empty());
}

TEST_F(OverlapCapsuleTest, SeesPosesSetByCodeAndSkipsDisabledColliders) {
  scene.Find("far")->transform().SetPosition({0.0f, 0.0f, 0.0f});
  scene.Find("solid")->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(Query(Bit(1)), (std::vector<std::string>{"far", "part"}));
}

TEST(OverlapCapsule, RunnerGroundTestSeesTheGroundBelowItsFeetOnly) {
  Scene scene;
  scene.layers().SetName(8, "Player");
  scene.layers().SetName(9, "DiscardBrick");
  StaticBox(scene, "ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  GameObject* shed = StaticBox(scene, "shed brick", {0.5f, 0.1f, 0.0f}, glm::vec3(0.2f));
  shed->SetLayer(9);
  Rigidbody* runner = CapsuleBody(scene, "runner", {0.0f, 0.0f, 0.0f});
  runner->gameObject().SetLayer(8);
  RunFrames(scene, 10);
  const float radius = 0.3f, height = 1.8f, offset = 0.1f;
  uint32_t mask = ~scene.layers().Mask({"Player", "DiscardBrick"});
  auto groundAt = [&](glm::vec3 feet) {
    return Names(scene.physics().OverlapCapsule(feet + glm::vec3(0, radius - offset, 0),
                                                feet + glm::vec3(0, height - radius, 0), radius,
                                                mask));
  };
  EXPECT_EQ(groundAt(runner->transform().position()), (std::vector<std::string>{"ground"}));
  EXPECT_TRUE(groundAt({0.0f, 0.5f, 0.0f}).empty());
}

TEST(OverlapCapsule, ManyCapsulesFindEachColliderOnceInTheOrderOfSingleQueries) {
  Scene scene;
  // A row of boxes entered out of order along x, and a trigger.
  for (float x : {4.0f, 0.0f, 8.0f, 2.0f, 6.0f})
    StaticBox(scene, "box" + std::to_string(static_cast<int>(x)), {x, 0.0f, 0.0f}, glm::vec3(1.0f));
  StaticBox(scene, "zone", {3.0f, 0.0f, 0.0f}, glm::vec3(0.5f))
      ->GetComponent<BoxCollider>()
      ->SetTrigger(true);
  scene.Step(PhysicsWorld::kFixedStep);
  auto at = [](float x, float radius) {
    return QueryCapsule{{x, -1.0f, 0.0f}, {x, 1.0f, 0.0f}, radius};
  };
  const std::vector<std::vector<QueryCapsule>> cases = {
      {at(7.0f, 1.2f), at(3.0f, 1.2f), at(5.0f, 1.2f)},  // overlapping reaches, out of order
      {at(0.0f, 0.1f), at(0.0f, 0.1f)},                  // the same capsule twice
      {at(20.0f, 1.0f), at(8.0f, 0.6f)},                 // one finds nothing
      {},
  };
  for (QueryTriggers triggers : {QueryTriggers::Collide, QueryTriggers::Ignore}) {
    for (const std::vector<QueryCapsule>& capsules : cases) {
      std::vector<std::string> want;
      for (const QueryCapsule& c : capsules)
        for (const std::string& name :
             Names(scene.physics().OverlapCapsule(c.p0, c.p1, c.radius, ~0u, triggers)))
          if (std::find(want.begin(), want.end(), name) == want.end()) want.push_back(name);
      EXPECT_EQ(Names(scene.physics().OverlapCapsules(capsules, ~0u, triggers)), want);
    }
  }
  // The first case, spelled out: box6 and box8 first, then the trigger between box2 and box4.
  EXPECT_EQ(Names(scene.physics().OverlapCapsules(cases[0])),
            (std::vector<std::string>{"box8", "box6", "box4", "box2", "zone"}));
}

TEST(OverlapCapsule, BadCapsuleIsRefused) {
  ScopedLogCapture log;
  Scene scene;
  StaticBox(scene, "box", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
  EXPECT_TRUE(scene.physics().OverlapCapsule({0, 0, 0}, {0, 1, 0}, -1.0f).empty());
  EXPECT_TRUE(scene.physics().OverlapCapsule({0, NAN, 0}, {0, 1, 0}, 1.0f).empty());
  EXPECT_EQ(log->Count(LogLevel::Error), 2u);
  // Among many, a bad capsule is refused alone.
  const QueryCapsule capsules[] = {{{0, 0, 0}, {0, 1, 0}, -1.0f}, {{0, 0, 0}, {0, 1, 0}, 0.5f}};
  EXPECT_EQ(scene.physics().OverlapCapsules(capsules).size(), 1u);
  EXPECT_EQ(log->Count(LogLevel::Error), 3u);
  // A capsule of no length is a ball.
  EXPECT_EQ(scene.physics().OverlapCapsule({0, 0.9f, 0}, {0, 0.9f, 0}, 0.5f).size(), 1u);
}

}  // namespace
}  // namespace engine
