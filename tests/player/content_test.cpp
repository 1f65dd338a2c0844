// The runner's content in assets/: the chick character, the runner, the road piece and the brick.
#include "player/character.h"
#include "player/player.h"

#include "platform/anim/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

namespace brick {
namespace {

// Loads the real assets into a scene without a course or a running game, so the checks see the
// templates' own values. A single missing reference then shows up here by name instead of as odd
// behaviour in play.
class RunnerContent : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(BRICK_ASSETS_DIR);
    scene_.layers().SetName(8, "Player");  // as the main scene names it
  }
  engine::GameObject* Load(const char* path) {
    engine::TemplateRef t = engine::Resources::LoadTemplate(path);
    EXPECT_TRUE(t) << path;
    // Null after a failed load, which is why each caller asserts the result before using it.
    return t ? engine::Instantiate(scene_, t) : nullptr;
  }
  engine::Scene scene_;
};

TEST_F(RunnerContent, TheChickHasItsBasketRenderersAndFourMoves) {
  engine::GameObject* chick = Load("character/xiaoji1");
  ASSERT_NE(chick, nullptr);
  auto* character = chick->GetComponent<Character>();
  ASSERT_NE(character, nullptr);
  EXPECT_TRUE(character->Basket);
  EXPECT_GE(character->BasketWidth, 1);
  EXPECT_GE(character->BasketHeight, 1);
  // Exact counts, ten renderers in all: adding or removing a part of this model means changing
  // these two numbers as well.
  ASSERT_EQ(character->bodyRenders.size(), 6u);
  ASSERT_EQ(character->skinRenders.size(), 4u);
  for (const auto& r : character->bodyRenders) {
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->gameObject().GetComponent<engine::MeshFilter>()->mesh);
  }
  for (const auto& r : character->skinRenders) ASSERT_TRUE(r);
  ASSERT_TRUE(character->animator);

  const char* states[] = {"Run", "Fail", "Victory", "FallDown"};
  // The number is both the state's value and, less one, the index of its name: 3 is checked
  // against states[2], "Victory".
  for (int movement = 1; movement <= 4; ++movement) {
    character->ShowAnimator(static_cast<CharacterState>(movement));
    // One step is enough for the animator to name the new state as current, even if the blend into
    // it is still going on.
    scene_.Step(0.02f);
    EXPECT_EQ(character->animator->currentStateName(), states[movement - 1]);
  }
}

TEST_F(RunnerContent, TheRunnerIsACapsuleStandingOnItsFeetWithItsCameraPoints) {
  engine::GameObject* runner = Load("Player/Runner");
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->tag(), "Player");
  EXPECT_EQ(runner->layer(), 8);
  auto* player = runner->GetComponent<Player>();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->body);
  // All three axes are frozen, so collisions cannot tip the capsule over or turn it.
  EXPECT_EQ(player->body->freezeRotation(), glm::bvec3(true));
  // A kinematic body would not respond to gravity or contacts.
  EXPECT_FALSE(player->body->isKinematic());
  auto* capsule = runner->GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  // A centre at half the height puts the capsule's bottom at local y 0, the feet: a height of 2
  // needs a centre at 1.
  EXPECT_FLOAT_EQ(capsule->center().y, capsule->height() * 0.5f);
  ASSERT_TRUE(player->cameraPoint);
  ASSERT_TRUE(player->winPoint);
  // A local position, so the signs below are relative to the runner wherever it stands.
  glm::vec3 eye = player->cameraPoint->transform().localPosition();
  EXPECT_LT(eye.z, 0.0f);  // behind
  EXPECT_GT(eye.y, 0.0f);  // above
}

TEST_F(RunnerContent, TheRoadPieceTopsAtTheFeetAndTheBrickIsAPickup) {
  engine::GameObject* road = Load("Pieces/RoadPiece");
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->tag(), "Road");
  auto* box = road->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The road has to be solid to carry the runner, unlike the brick further down, which is a
  // trigger.
  EXPECT_FALSE(box->isTrigger());
  // Laid 0.1 below the feet: the top reaches back up to them.
  EXPECT_NEAR(box->center().y + box->size().y * 0.5f, 0.1f, 1e-6f);
  // The piece is a collider without a mesh of its own, so it draws nothing by itself.
  EXPECT_EQ(road->GetComponent<engine::MeshFilter>(), nullptr);

  engine::GameObject* brick = Load("Pieces/Brick");
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->tag(), "Block");
  EXPECT_TRUE(brick->GetComponent<engine::MeshFilter>()->mesh);
  EXPECT_NE(brick->GetComponent<engine::MeshRenderer>(), nullptr);
  auto* pickup = brick->GetComponent<engine::BoxCollider>();
  ASSERT_NE(pickup, nullptr);
  // A trigger reports the overlap without pushing back, so the runner passes through a brick
  // instead of being stopped by it.
  EXPECT_TRUE(pickup->isTrigger());
}

}  // namespace
}  // namespace brick
