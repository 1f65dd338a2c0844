// Copies of templates: field values, nested templates with overrides, references that point
// into each copy, the Awake/Start order and local placement.
#include "platform/resources/instantiate.h"

#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "test_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace engine::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Checks what Instantiate builds from a loaded template. The usual path is to write files into
// TempAssets, load them through Load, instantiate into a Scene and inspect the objects. A template
// is shared and stays unchanged, while each copy gets its own objects, with references resolved
// inside that copy. Awake runs before Instantiate returns and Start in a later Scene::Step, so the
// tests of order step the scene themselves. NearVec compares vectors per component within 1e-4,
// for values that may pick up rounding.
MATCHER_P(NearVec, expected, "") {
  return glm::all(glm::epsilonEqual(arg, expected, 1e-4f));
}

// Uses EXPECT and not ASSERT, because ASSERT needs a function that returns void. On failure the
// test is marked failed with the errors printed, and the caller still goes on with whatever
// LoadTemplate returned.
TemplateRef Load(std::string_view path) {
  ErrorReporter errors;
  TemplateRef loaded = Resources::LoadTemplate(path, errors);
  EXPECT_TRUE(errors.ok()) << ::testing::PrintToString(errors.errors());
  return loaded;
}

TEST(Instantiate, FillsEveryKindOfFieldFromTheTemplate) {
  TempAssets assets;
  assets.Write("Shapes/Tri.json", R"({"name": "triangle", "sides": 3})");
  assets.Write("Pieces/Coin.json", R"({"name": "Coin"})");
  assets.Write("Holder.json", R"({
    // Comments are allowed.
    "components": [{"type": "TestHolder", "count": -7, "small": 200, "speed": 2.5,
      "weight": 0.125, "flag": true, "label": "hello", "size2": [1, 2], "offset": [1, 2, 3],
      "colour": [0.5, 0.25, 1], "mood": "Happy", "numbers": [3, 1, 2],
      "spawn": "Pieces/Coin", "shape": "Shapes/Tri", "shapes": ["Shapes/Tri", null]}]})");
  assets.Write("ByNumber.json", R"({"components": [{"type": "TestHolder", "mood": 1}]})");
  Scene scene;

  auto* h = Instantiate(scene, Load("Holder"))->GetComponent<TestHolder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, -7);
  EXPECT_EQ(h->small, 200);
  EXPECT_EQ(h->speed, 2.5f);
  EXPECT_EQ(h->weight, 0.125);
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->label, "hello");
  EXPECT_EQ(h->size2, glm::vec2(1, 2));
  EXPECT_EQ(h->offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(h->colour, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));  // alpha defaults to 1
  EXPECT_EQ(h->mood, TestMood::Happy);
  EXPECT_THAT(h->numbers, ElementsAre(3, 1, 2));
  // Loading the path again gives the same template the field holds, so a path is not parsed into a
  // second object.
  EXPECT_EQ(h->spawn, Load("Pieces/Coin"));
  ASSERT_NE(h->shape, nullptr);
  EXPECT_EQ(h->shape->sides, 3);
  EXPECT_THAT(h->shapes, ElementsAre(h->shape, nullptr));  // one shared asset
  EXPECT_FALSE(h->target);                                 // unset fields keep their defaults

  auto* byNumber = Instantiate(scene, Load("ByNumber"))->GetComponent<TestHolder>();
  // "mood" accepts a number as well as a name; 1 stands for Calm here.
  EXPECT_EQ(byNumber->mood, TestMood::Calm);
  EXPECT_EQ(byNumber->label, "default");
}

// Values are layered. The brick's file comes first, then the keys on the nesting node replace its
// name, tag, position and active flag, and "set" changes single fields of components the brick
// already has. "components" and "children" on the node add to the brick's own.
TEST(Instantiate, NestedTemplateTakesOverridesAndKeepsItsOwnValues) {
  TempAssets assets;
  assets.Write("Pieces/Brick.json", R"({
    "name": "Brick", "tag": "Block", "position": [5, 5, 5],
    "components": [
      {"type": "TestBoxCollider", "size": [1, 2, 3], "center": [0, 0.5, 0]},
      {"type": "TestHolder", "count": 1, "box": "", "target": "Mesh"}],
    "children": [{"name": "Mesh", "position": [0, 1, 0]}]})");
  assets.Write("Level.json", R"({
    "components": [{"type": "TestRoute", "start": "Brick1/Mesh"}],
    "children": [{"template": "Pieces/Brick", "name": "Brick1", "tag": "Coin",
                  "position": [0, 0.5, 3], "active": false,
                  "set": {"TestBoxCollider": {"isTrigger": true}, "TestHolder": {"count": 2}},
                  "components": [{"type": "TestMarker"}],
                  "children": [{"name": "Extra"}]}]})");
  Scene scene;

  GameObject* level = Instantiate(scene, Load("Level"));
  GameObject* brick = level->FindChild("Brick1");
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->tag(), "Coin");
  EXPECT_FALSE(brick->activeSelf());
  EXPECT_THAT(brick->transform().localPosition(), NearVec(glm::vec3(0, 0.5f, 3)));
  // Two components from the brick plus the added TestMarker make three; "set" edits existing ones
  // and adds none.
  ASSERT_EQ(brick->components().size(), 3u);
  auto* box = brick->GetComponent<TestBoxCollider>();
  EXPECT_TRUE(box->isTrigger);               // set by the level
  EXPECT_EQ(box->size, glm::vec3(1, 2, 3));  // kept from the brick
  EXPECT_EQ(box->center, glm::vec3(0, 0.5f, 0));
  EXPECT_NE(brick->GetComponent<TestMarker>(), nullptr);
  auto* holder = brick->GetComponent<TestHolder>();
  EXPECT_EQ(holder->count, 2);
  // References written in the brick's file count from the brick's root.
  EXPECT_EQ(holder->box.get(), box);
  EXPECT_EQ(holder->target.get(), brick->FindChild("Mesh"));
  // References written in the level reach into the nested copy.
  EXPECT_EQ(level->GetComponent<TestRoute>()->start.get(), brick->FindChild("Mesh"));
  // The brick's own child comes before the one the level adds.
  ASSERT_EQ(brick->childCount(), 2u);
  EXPECT_EQ(brick->child(0)->name(), "Mesh");
  EXPECT_EQ(brick->child(1)->name(), "Extra");

  // The cached brick is untouched by the level's overrides.
  GameObject* plain = Instantiate(scene, Load("Pieces/Brick"));
  EXPECT_EQ(plain->name(), "Brick");
  EXPECT_EQ(plain->tag(), "Block");
  EXPECT_FALSE(plain->GetComponent<TestBoxCollider>()->isTrigger);
  EXPECT_EQ(plain->GetComponent<TestHolder>()->count, 1);
  EXPECT_EQ(plain->components().size(), 2u);
}

// Instantiates one template twice and checks that paths land inside the copy they belong to. Node
// P1 has two colliders, the sphere listed before the box, so a reference to the base type and one
// to the box type must pick different components.
TEST(Instantiate, EachCopyRefersToItsOwnObjectsAndComponents) {
  TempAssets assets;
  assets.Write("Level.json", R"({
    "components": [
      {"type": "TestRoute", "endFlower": 5, "paths": ["Path/P0", "Path/P1"]},
      {"type": "TestHolder", "anyCollider": "Path/P1",
       "colliders": ["Path/P1", "Path/P0", null], "box": "Path/P1"}],
    "children": [{"name": "Path", "children": [
      {"name": "P0", "components": [{"type": "TestBoxCollider"}]},
      {"name": "P1", "components": [{"type": "TestSphereCollider"},
                                    {"type": "TestBoxCollider"}]}]}]})");
  TemplateRef level = Load("Level");
  Scene scene;

  GameObject* a = Instantiate(scene, level);
  GameObject* b = Instantiate(scene, level);
  for (GameObject* copy : {a, b}) {
    GameObject* p0 = copy->FindChild("Path/P0");
    GameObject* p1 = copy->FindChild("Path/P1");
    auto* route = copy->GetComponent<TestRoute>();
    EXPECT_EQ(route->endFlower, 5);
    ASSERT_EQ(route->paths.size(), 2u);
    EXPECT_EQ(route->paths[0].get(), p0);
    EXPECT_EQ(route->paths[1].get(), p1);
    auto* holder = copy->GetComponent<TestHolder>();
    // A base-class reference takes the node's first component of that base.
    EXPECT_EQ(holder->anyCollider.get(), p1->GetComponent<TestSphereCollider>());
    EXPECT_EQ(holder->box.get(), p1->GetComponent<TestBoxCollider>());
    ASSERT_EQ(holder->colliders.size(), 3u);
    EXPECT_EQ(holder->colliders[1].get(), p0->GetComponent<TestBoxCollider>());
    // A null entry keeps its slot, so the list stays at three and later indexes do not shift.
    EXPECT_FALSE(holder->colliders[2]);
  }
  EXPECT_NE(a->GetComponent<TestRoute>()->paths[0], b->GetComponent<TestRoute>()->paths[0]);
}

TEST(Instantiate, AwakeSeesFilledFieldsAndTheWholeTreeAndStartWaitsForTheNextFrame) {
  TempAssets assets;
  assets.Write("Probe.json", R"({
    "name": "Root", "components": [{"type": "TestProbe", "value": 4, "target": "A/B"}],
    "children": [{"name": "A", "children": [
      {"name": "B", "components": [{"type": "TestProbe", "value": 9, "target": ""}]}]},
      {"name": "C"}]})");
  // The journal is static and outlives a test, so entries left by earlier tests must go before the
  // exact comparison below.
  TestProbe::journal.clear();
  Scene scene;

  Instantiate(scene, Load("Probe"));
  // Root wakes before its descendant B, yet it already sees B as its target and both of its
  // children, A and C, so the tree and the fields are in place before the first Awake. B has no
  // children and also reports 2, which is the count for the root.
  EXPECT_THAT(TestProbe::journal, ElementsAre("Root.Awake value=4 target=B treeChildren=2",
                                              "B.Awake value=9 target=Root treeChildren=2"));
  scene.Step(0.02f);
  // The two wildcards are the Awake lines checked above. One step adds just the two Start lines,
  // in the same order.
  EXPECT_THAT(TestProbe::journal, ElementsAre(::testing::_, ::testing::_, "Root.Start", "B.Start"));
}

TEST(Instantiate, KeepsTheTemplatesLocalPlacementUnderAParent) {
  TempAssets assets;
  assets.Write("Piece.json", R"({"position": [1, 2, 3], "rotation": [0, 45, 0],
                                "scale": [1, 1, 2], "layer": 4})");
  TemplateRef piece = Load("Piece");
  Scene scene;
  GameObject* parent = scene.CreateObject("Parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});

  GameObject* child = Instantiate(scene, piece, parent);
  EXPECT_EQ(child->parent(), parent);
  EXPECT_EQ(child->layer(), 4);
  // The parent's offset, turn and scale must not leak into the child's local values; they show up
  // in the world position below.
  EXPECT_THAT(child->transform().localPosition(), NearVec(glm::vec3(1, 2, 3)));
  EXPECT_THAT(child->transform().localEulerAngles(), NearVec(glm::vec3(0, 45, 0)));
  EXPECT_THAT(child->transform().localScale(), NearVec(glm::vec3(1, 1, 2)));
  // Yaw 90 turns local x to world -z: (1, 2, 3) * 2 -> (6, 4, -2), then + (10, 0, 0).
  EXPECT_THAT(child->transform().position(), NearVec(glm::vec3(16, 4, -2)));

  GameObject* root = Instantiate(scene, piece);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_THAT(root->transform().position(), NearVec(glm::vec3(1, 2, 3)));
}

// A layer name is looked up in the scene at instantiation, not at load time: the template loads
// without errors before the scene that names "Player" exists.
TEST(Instantiate, LooksUpLayerNamesInTheScene) {
  TempAssets assets;
  assets.Write("Runner.json", R"({"name": "Runner", "layer": "Player",
                                 "children": [{"name": "Feet", "layer": "Nope"}]})");
  TemplateRef runner = Load("Runner");
  Scene scene;
  scene.layers().SetName(8, "Player");

  ScopedLogCapture log;
  GameObject* copy = Instantiate(scene, runner);
  EXPECT_EQ(copy->layer(), 8);
  // An unknown name does not stop the copy. The node ends up on layer 0, and the error names the
  // file and the node.
  EXPECT_EQ(copy->FindChild("Feet")->layer(), 0);
  EXPECT_TRUE(log->Has(LogLevel::Error, "Runner.json: /Feet: unknown layer \"Nope\""));
}

TEST(Instantiate, DisabledComponentsAndInactiveNodesWaitToBeEnabled) {
  TempAssets assets;
  assets.Write("Sleepy.json", R"({"name": "Off", "active": false, "children": [
    {"name": "Child", "components": [{"type": "TestProbe", "value": 1}]}],
    "components": [{"type": "TestMarker", "enabled": false}]})");
  TestProbe::journal.clear();
  Scene scene;

  GameObject* off = Instantiate(scene, Load("Sleepy"));
  EXPECT_FALSE(off->GetComponent<TestMarker>()->enabled());
  scene.Step(0.02f);
  // Child is active itself, but its inactive parent holds back its Start through a whole step.
  EXPECT_THAT(TestProbe::journal, Not(Contains("Child.Start")));
  off->SetActive(true);
  scene.Step(0.02f);
  // Once the parent is active, the next step runs the Start that was held back.
  EXPECT_THAT(TestProbe::journal, Contains("Child.Start"));
}

// A null template gives null, a single error line and no half-made object in the scene.
TEST(Instantiate, RefusesAMissingTemplate) {
  Scene scene;
  ScopedLogCapture log;
  EXPECT_EQ(Instantiate(scene, TemplateRef()), nullptr);
  EXPECT_EQ(log->Count(LogLevel::Error), 1u);
  EXPECT_EQ(scene.objectCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
