// Bodies and colliders filled from templates behave as set: a box on a trigger-free floor
// comes to rest on it, a trigger volume lets it through.
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/test_components.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PhysicsFields, TemplateBodiesAndCollidersTakeTheirValues) {
  testing::TempAssets assets;
  assets.Write("Drop.json", R"({"children": [
    {"name": "Floor", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
    {"name": "Ghost", "position": [3, 2, 0],
     "components": [{"type": "BoxCollider", "size": [1, 0.2, 1], "isTrigger": true}]},
    {"name": "Box", "position": [0, 3, 0], "components": [
      {"type": "Rigidbody", "mass": 2, "freezeRotation": [true, true, true]},
      {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]}]},
    {"name": "Fall", "position": [3, 4, 0], "components": [
      {"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]})");
  Scene scene;
  ErrorReporter errors;
  TemplateRef t = Resources::LoadTemplate("Drop", errors);
  ASSERT_TRUE(errors.ok()) << ::testing::PrintToString(errors.errors());
  GameObject* root = Instantiate(scene, t);
  GameObject* box = root->FindChild("Box");
  EXPECT_FLOAT_EQ(box->GetComponent<Rigidbody>()->mass(), 2.0f);
  EXPECT_TRUE(root->FindChild("Ghost")->GetComponent<BoxCollider>()->isTrigger());
  for (int i = 0; i < 150; ++i) scene.Step(0.02f);
  // Resting with its bottom on the floor's top (y = 0.5).
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
  // The trigger slab does not hold the other box up.
  EXPECT_LT(root->FindChild("Fall")->transform().position().y, 1.0f);
}

}  // namespace
}  // namespace engine
