// Contact events: triggers, collisions with their points, who hears them, and handlers that
// change the scene while events are delivered.
#include "physics_test_scene.h"
#include "platform/scene/ref.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace physics_test;

class MoveEachFrame : public Component {
 public:
  explicit MoveEachFrame(glm::vec3 velocity) : velocity(velocity) {}
  void Update() override {
    transform().SetPosition(transform().position() + velocity * scene().time().deltaTime());
  }
  glm::vec3 velocity;
};

TEST(Contacts, OneTriggerCrossingGivesOneEnterAndOneExitOnBothSides) {
  enum class Mover { FallingCapsule, FallingBox, CapsuleMovedByCode };
  for (Mover mover : {Mover::FallingCapsule, Mover::FallingBox, Mover::CapsuleMovedByCode}) {
    SCOPED_TRACE(static_cast<int>(mover));
    std::vector<std::string> journal;
    Scene scene;
    GameObject* zone = StaticBox(scene, "zone", {0.0f, 5.0f, 0.0f}, {3.0f, 2.0f, 3.0f});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    zone->AddComponent<ContactLog>(&journal, "zone ");
    Rigidbody* body = nullptr;
    if (mover == Mover::FallingBox) {
      body = BoxBody(scene, "mover", {0.0f, 9.0f, 0.0f}, glm::vec3(0.5f));
    } else {
      body = CapsuleBody(scene, "mover", {0.0f, 8.0f, 0.0f});
    }
    if (mover == Mover::CapsuleMovedByCode) {
      body->SetUseGravity(false);
      body->gameObject().AddComponent<MoveEachFrame>(glm::vec3(0.0f, -4.0f, 0.0f));
    }
    body->gameObject().AddComponent<ContactLog>(&journal, "mover ");
    RunFrames(scene, 150);
    ASSERT_LT(body->transform().position().y, 0.0f);  // it went through and out below
    EXPECT_EQ(journal,
              (std::vector<std::string>{"zone TriggerEnter mover", "mover TriggerEnter zone",
                                        "zone TriggerExit mover", "mover TriggerExit zone"}));
  }
}

TEST(Contacts, TriggerCarriedByABodyMovesWithItAndMeetsStaticColliders) {
  // A loose brick: a body with a solid box and, on a child, a larger trigger box around it.
  std::vector<std::string> journal;
  Scene scene;
  GameObject* floor = StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  floor->AddComponent<ContactLog>(&journal, "floor ");
  Rigidbody* brick = BoxBody(scene, "brick", {0.0f, 3.0f, 0.0f}, glm::vec3(0.5f));
  GameObject* pickup =
      StaticBox(scene, "pickup", {0.0f, 3.0f, 0.0f}, glm::vec3(1.5f), &brick->gameObject());
  pickup->GetComponent<BoxCollider>()->SetTrigger(true);
  brick->gameObject().AddComponent<ContactLog>(&journal, "brick ");
  RunFrames(scene, 100);
  EXPECT_NEAR(brick->transform().position().y, 0.25f, 0.01f);  // only the solid box holds it
  EXPECT_EQ(journal,
            (std::vector<std::string>{"floor TriggerEnter pickup", "brick TriggerEnter floor",
                                      "floor CollisionEnter brick", "brick CollisionEnter floor"}));
  // A body with nothing but a trigger falls through everything, reporting as it goes.
  journal.clear();
  brick->gameObject().RemoveComponent(brick->gameObject().GetComponent<BoxCollider>());
  RunFrames(scene, 100);
  EXPECT_LT(brick->transform().position().y, -3.0f);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"floor TriggerExit pickup", "brick TriggerExit floor"}));
}

TEST(Contacts, TriggerPairWithoutABodyReportsNothing) {
  std::vector<std::string> journal;
  Scene scene;
  GameObject* zone = StaticBox(scene, "zone", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  zone->AddComponent<ContactLog>(&journal, "zone ");
  GameObject* block = StaticBox(scene, "block", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
  block->AddComponent<ContactLog>(&journal, "block ");
  RunFrames(scene, 2);
  block->transform().SetPosition({0.0f, 0.0f, 0.0f});  // moved into the zone by code
  RunFrames(scene, 5);
  EXPECT_TRUE(journal.empty());
}

// A crate: a body on the root, its collider on a child.
struct Crate {
  Rigidbody* body;
  GameObject* part;
};

Crate MakeCrate(Scene& scene, std::vector<std::string>* journal, glm::vec3 at) {
  GameObject* root = scene.CreateObject("crate");
  root->transform().SetPosition(at);
  GameObject* part = StaticBox(scene, "part", at, glm::vec3(1.0f), root);
  auto* body = root->AddComponent<Rigidbody>();
  root->AddComponent<ContactLog>(journal, "crate ");
  part->AddComponent<ContactLog>(journal, "part ");
  return {body, part};
}

TEST(Contacts, CollisionReachesBothObjectsAndTheBodyOfAChildCollider) {
  std::vector<std::string> journal;
  Scene scene;
  GameObject* floor = StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  auto* floorLog = floor->AddComponent<ContactLog>(&journal, "floor ");
  Crate crate = MakeCrate(scene, &journal, {0.0f, 2.0f, 0.0f});
  auto* crateLog = crate.body->gameObject().GetComponent<ContactLog>();
  RunFrames(scene, 50);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"floor CollisionEnter part", "part CollisionEnter floor",
                                      "crate CollisionEnter floor"}));
  ASSERT_EQ(floorLog->enters.size(), 1u);
  ASSERT_EQ(crateLog->enters.size(), 1u);
  const Collision& seenByFloor = floorLog->enters[0];
  const Collision& seenByCrate = crateLog->enters[0];
  EXPECT_EQ(seenByFloor.rigidbody, crate.body);
  EXPECT_EQ(seenByFloor.collider, crate.part->GetComponent<BoxCollider>());
  EXPECT_EQ(seenByCrate.rigidbody, nullptr);
  EXPECT_EQ(seenByCrate.gameObject, floor);
  ASSERT_FALSE(seenByCrate.contacts.empty());
  for (const ContactPoint& p : seenByCrate.contacts) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(std::abs(p.point.x), 0.5f, 0.05f);  // the crate's bottom corners
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);           // the floor pushes the crate up
  }
  ASSERT_EQ(seenByFloor.contacts.size(), seenByCrate.contacts.size());
  EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1.0f, 1e-3f);
  // Dropped from 1.5 m above the floor: it met the floor at about 5.4 m/s.
  EXPECT_NEAR(seenByCrate.relativeVelocity.y, 5.4f, 0.3f);
  EXPECT_FLOAT_EQ(seenByFloor.relativeVelocity.y, -seenByCrate.relativeVelocity.y);

  journal.clear();
  crate.body->transform().SetPosition({0.0f, 5.0f, 0.0f});  // lifted clear by code
  RunFrames(scene, 1);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"floor CollisionExit part", "part CollisionExit floor",
                                      "crate CollisionExit floor"}));
}

// The trap platform's behaviour: hit from below, it switches its two colliders off; once the
// runner is above it by `upDis` it switches them on again.
class TrapPlatform : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override {
    ASSERT_FALSE(c.contacts.empty());
    hitLocalY = transform().InverseTransformPoint(c.contacts[0].point).y;
    if (hitLocalY >= 0.0f) return;
    SetSolid(false);
    ++breaks;
  }
  void Update() override {
    if (!solid && transform().position().y <= runner->transform().position().y - upDis)
      SetSolid(true);
  }
  void SetSolid(bool on) {
    solid = on;
    gameObject().GetComponent<BoxCollider>()->SetEnabled(on);
    normalCollider->SetEnabled(on);
  }
  Rigidbody* runner = nullptr;
  BoxCollider* normalCollider = nullptr;
  float upDis = 0.5f;
  bool solid = true;
  int breaks = 0;
  float hitLocalY = 0.0f;
};

TEST(Contacts, PlatformHitFromBelowSeesTheContactBelowItsOriginAndLetsTheRunnerThrough) {
  Scene scene;
  GameObject* platform = StaticBox(scene, "platform", {0.0f, 3.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
  GameObject* second = StaticBox(scene, "normal", {0.0f, 3.0f, 0.0f}, {2.0f, 0.2f, 2.0f}, platform);
  auto* trap = platform->AddComponent<TrapPlatform>();
  trap->normalCollider = second->GetComponent<BoxCollider>();
  Rigidbody* runner = CapsuleBody(scene, "runner", {0.0f, 0.0f, 0.0f});
  trap->runner = runner;
  runner->SetUseGravity(false);
  auto* climb = runner->gameObject().AddComponent<MoveEachFrame>(glm::vec3(0.0f, 3.0f, 0.0f));
  RunFrames(scene, 75);  // 1.5 s of climbing: 4.5 m, the feet end well above the platform
  EXPECT_EQ(trap->breaks, 1);
  EXPECT_LT(trap->hitLocalY, 0.0f);
  EXPECT_GT(runner->transform().position().y, 4.0f);
  EXPECT_TRUE(trap->solid);  // re-armed once the runner was far enough above
  // Released above it, the runner lands on the platform and stays there.
  climb->velocity = glm::vec3(0.0f);
  runner->SetUseGravity(true);
  RunFrames(scene, 100);
  EXPECT_NEAR(runner->transform().position().y, 3.1f, 0.02f);
  EXPECT_EQ(trap->breaks, 1);
  EXPECT_GE(trap->hitLocalY, 0.0f);  // the landing touched its top
}

TEST(Contacts, DisabledColliderIsPassedThroughAndCollidesAgainOnceEnabled) {
  enum class Off { FloorCollider, BallCollider };
  for (Off off : {Off::FloorCollider, Off::BallCollider}) {
    SCOPED_TRACE(off == Off::FloorCollider ? "floor's collider off" : "ball's collider off");
    Scene scene;
    GameObject* floor = StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    Rigidbody* ball = CapsuleBody(scene, "ball", {0.0f, 2.0f, 0.0f}, 0.5f, 1.0f);
    Collider* switched = off == Off::FloorCollider
                             ? static_cast<Collider*>(floor->GetComponent<BoxCollider>())
                             : ball->gameObject().GetComponent<CapsuleCollider>();
    switched->SetEnabled(false);
    RunFrames(scene, 50);
    EXPECT_LT(ball->transform().position().y, -1.0f);
    ball->transform().SetPosition({0.0f, 2.0f, 0.0f});
    ball->SetVelocity(glm::vec3(0.0f));
    switched->SetEnabled(true);
    RunFrames(scene, 100);
    EXPECT_NEAR(ball->transform().position().y, 0.0f, 0.01f);
  }
}

TEST(Contacts, SleepingBodyFallsWhenItsSupportGoes) {
  enum class Gone { Disabled, Destroyed, MovedAway };
  for (Gone gone : {Gone::Disabled, Gone::Destroyed, Gone::MovedAway}) {
    SCOPED_TRACE(static_cast<int>(gone));
    Scene scene;
    GameObject* road = StaticBox(scene, "road", {0.0f, 2.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
    Rigidbody* box = BoxBody(scene, "box", {0.0f, 2.35f, 0.0f}, glm::vec3(0.5f));
    RunFrames(scene, 200);  // four seconds: long enough to fall asleep
    ASSERT_NEAR(box->transform().position().y, 2.35f, 0.01f);
    switch (gone) {
      case Gone::Disabled:
        road->GetComponent<BoxCollider>()->SetEnabled(false);
        break;
      case Gone::Destroyed:
        scene.Destroy(road);
        break;
      case Gone::MovedAway:
        road->transform().SetPosition({10.0f, 2.0f, 0.0f});
        break;
    }
    RunFrames(scene, 25);
    EXPECT_LT(box->transform().position().y, 1.5f);
  }
}

TEST(Contacts, LayerMatrixStopsAPairAndALayerChangeTakesEffectAtRunTime) {
  Scene scene;
  scene.layers().SetName(8, "Player");
  scene.layers().SetName(9, "DiscardBrick");
  scene.layers().SetCollides(8, 9, false);
  GameObject* floor = StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  floor->SetLayer(8);
  Rigidbody* passer = BoxBody(scene, "passer", {-2.0f, 1.0f, 0.0f}, glm::vec3(0.5f));
  passer->gameObject().SetLayer(9);
  Rigidbody* stayer = BoxBody(scene, "stayer", {2.0f, 1.0f, 0.0f}, glm::vec3(0.5f));
  RunFrames(scene, 50);
  EXPECT_LT(passer->transform().position().y, -1.0f);
  EXPECT_NEAR(stayer->transform().position().y, 0.25f, 0.01f);
  // Like a shed brick: its layer is set after its body went in.
  stayer->gameObject().SetLayer(9);
  RunFrames(scene, 50);
  EXPECT_LT(stayer->transform().position().y, -1.0f);
}

// Bodies of a layer that does not collide with itself (shed bricks) are searched for pairs apart
// from the rest: they must still meet every other layer, moving or at rest, on either side.
TEST(Contacts, ALayerThatIgnoresItselfStillMeetsEveryOtherLayer) {
  std::vector<std::string> journal;
  Scene scene;
  constexpr int kApart = 9, kOther = 10;
  scene.layers().SetCollides(kApart, kApart, false);
  scene.layers().SetCollides(kOther, kOther, false);
  StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  // Three of them start inside one another: they pass through and all land on the floor.
  std::vector<Rigidbody*> heap;
  for (int i = 0; i < 3; ++i) {
    heap.push_back(BoxBody(scene, "heap", {0.0f, 1.0f + 0.1f * i, 0.0f}, glm::vec3(0.5f)));
    heap.back()->gameObject().SetLayer(kApart);
  }
  heap[0]->gameObject().AddComponent<ContactLog>(&journal);
  Rigidbody* underDefault = BoxBody(scene, "underDefault", {3.0f, 1.0f, 0.0f}, glm::vec3(0.5f));
  Rigidbody* underOther = BoxBody(scene, "underOther", {-3.0f, 1.0f, 0.0f}, glm::vec3(0.5f));
  underDefault->gameObject().SetLayer(kApart);
  underOther->gameObject().SetLayer(kApart);
  RunFrames(scene, 200);  // landed and asleep
  for (Rigidbody* body : heap) EXPECT_NEAR(body->transform().position().y, 0.25f, 0.01f);
  EXPECT_EQ(journal, std::vector<std::string>{"CollisionEnter floor"});
  ASSERT_TRUE(underDefault->isSleeping());

  // A body of the default layer and one of another self-ignoring layer land on sleeping ones.
  Rigidbody* onDefault = BoxBody(scene, "onDefault", {3.0f, 1.5f, 0.0f}, glm::vec3(0.5f));
  Rigidbody* onOther = BoxBody(scene, "onOther", {-3.0f, 1.5f, 0.0f}, glm::vec3(0.5f));
  onOther->gameObject().SetLayer(kOther);
  RunFrames(scene, 100);
  EXPECT_NEAR(onDefault->transform().position().y, 0.75f, 0.02f);
  EXPECT_NEAR(onOther->transform().position().y, 0.75f, 0.02f);
  std::vector<Collider*> found =
      scene.physics().OverlapCapsule({3.0f, 0.1f, 0.0f}, {3.0f, 0.2f, 0.0f}, 0.05f, ~0u);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->gameObject(), &underDefault->gameObject());

  // Gone from under them, they fall to the floor.
  scene.Destroy(&underDefault->gameObject());
  scene.Destroy(&underOther->gameObject());
  RunFrames(scene, 50);
  EXPECT_NEAR(onDefault->transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(onOther->transform().position().y, 0.25f, 0.02f);
}

TEST(Contacts, MatrixChangedAfterTheBodiesWentInIsObeyed) {
  Scene scene;
  GameObject* floor = StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  floor->SetLayer(3);
  Rigidbody* box = BoxBody(scene, "box", {0.0f, 0.25f, 0.0f}, glm::vec3(0.5f));
  box->gameObject().SetLayer(4);
  RunFrames(scene, 25);
  EXPECT_NEAR(box->transform().position().y, 0.25f, 0.01f);
  scene.layers().SetCollides(3, 4, false);
  RunFrames(scene, 50);
  EXPECT_LT(box->transform().position().y, -1.0f);
}

// Destroys the object it touches and removes its own object's collider, from inside a handler.
class Wrecker : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override {
    ++calls;
    scene().Destroy(c.gameObject);
    gameObject().RemoveComponent(gameObject().GetComponent<BoxCollider>());
  }
  void OnCollisionExit(const Collision&) override { ++calls; }
  int calls = 0;
};

TEST(Contacts, HandlersMayDestroyAndRemoveDuringDelivery) {
  std::vector<std::string> journal;
  Scene scene;
  StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  // The wrecking box lands on the target; its handler destroys the target and removes its own
  // collider while the same contact is still being delivered.
  GameObject* target = StaticBox(scene, "target", {0.0f, 0.5f, 0.0f}, glm::vec3(1.0f));
  target->AddComponent<ContactLog>(&journal, "target ");
  Rigidbody* wrecking = BoxBody(scene, "wrecking", {0.0f, 1.6f, 0.0f}, glm::vec3(1.0f));
  auto* wrecker = wrecking->gameObject().AddComponent<Wrecker>();
  wrecking->gameObject().AddComponent<ContactLog>(&journal, "wrecking ");
  Ref<GameObject> targetRef(target);
  RunFrames(scene, 60);
  EXPECT_EQ(wrecker->calls, 1);
  EXPECT_FALSE(targetRef);
  // The target heard its side first; the wrecking box's log comes after the wrecker on its
  // object, and by then its collider had gone.
  EXPECT_EQ(journal, (std::vector<std::string>{"target CollisionEnter wrecking"}));
  // With its collider gone the body falls through where the target was, and through the floor.
  EXPECT_LT(wrecking->transform().position().y, 0.0f);
  EXPECT_EQ(scene.physics().colliderCount(), 1u);
}

TEST(Contacts, NobodyHearsTheContactsOfAnObjectMarkedForDestruction) {
  for (bool destroyFirst : {false, true}) {
    SCOPED_TRACE(destroyFirst);
    std::vector<std::string> journal;
    Scene scene;
    GameObject* zone = StaticBox(scene, "zone", {0.0f, 0.0f, 0.0f}, glm::vec3(3.0f));
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    zone->AddComponent<ContactLog>(&journal, "zone ");
    Rigidbody* body = BoxBody(scene, "box", {0.0f, 0.0f, 0.0f}, glm::vec3(0.5f));
    body->gameObject().AddComponent<ContactLog>(&journal, "box ");
    // The pair is found in the first step, after the box has been marked.
    if (destroyFirst) scene.Destroy(&body->gameObject());
    RunFrames(scene, 3);
    EXPECT_EQ(journal, destroyFirst ? std::vector<std::string>{}
                                    : (std::vector<std::string>{"zone TriggerEnter box",
                                                                "box TriggerEnter zone"}));
  }
}

TEST(Contacts, RemovedColliderGetsNoExit) {
  std::vector<std::string> journal;
  Scene scene;
  GameObject* floor = StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  floor->AddComponent<ContactLog>(&journal, "floor ");
  Rigidbody* box = BoxBody(scene, "box", {0.0f, 0.5f, 0.0f});
  box->gameObject().AddComponent<ContactLog>(&journal, "box ");
  RunFrames(scene, 10);
  ASSERT_EQ(journal.size(), 2u);  // both entered
  journal.clear();
  box->gameObject().RemoveComponent(box->gameObject().GetComponent<BoxCollider>());
  RunFrames(scene, 10);
  scene.Destroy(floor);
  RunFrames(scene, 10);
  EXPECT_TRUE(journal.empty());
}

TEST(Contacts, RigidbodyRemovedAtRunTimeLeavesAStaticCollider) {
  Scene scene;
  StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  Rigidbody* step = BoxBody(scene, "step", {0.0f, 5.0f, 0.0f});
  RunFrames(scene, 30);  // falling
  float y = step->transform().position().y;
  ASSERT_LT(y, 4.0f);
  step->gameObject().RemoveComponent(step);
  Rigidbody* ball = CapsuleBody(scene, "ball", {0.0f, y + 3.0f, 0.0f}, 0.25f, 0.5f);
  RunFrames(scene, 100);
  EXPECT_EQ(scene.physics().bodyCount(), 1u);
  // The box stayed where it was, and the ball rests on it.
  EXPECT_EQ(scene.Find("step")->transform().position().y, y);
  EXPECT_NEAR(ball->transform().position().y, y + 0.5f, 0.01f);
}

TEST(Contacts, RoadPieceGetsABodyAtRunTimeAndFallsWithWhatStandsOnIt) {
  Scene scene;
  GameObject* road = StaticBox(scene, "road", {0.0f, 2.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
  Rigidbody* runner = CapsuleBody(scene, "runner", {0.0f, 2.1f, 0.0f});
  RunFrames(scene, 150);  // long enough for the runner to fall asleep on the road
  EXPECT_NEAR(runner->transform().position().y, 2.1f, 0.01f);
  road->AddComponent<Rigidbody>();
  RunFrames(scene, 25);
  EXPECT_LT(road->transform().position().y, 1.0f);
  EXPECT_LT(runner->transform().position().y, 1.2f);
}

}  // namespace
}  // namespace engine
