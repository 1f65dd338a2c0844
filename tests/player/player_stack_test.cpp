// The brick stack: where carried bricks sit, how they are laid as road, and how road decays.
#include "player/runner_fixture.h"

#include "platform/physics/mesh_collider.h"
#include "platform/tween/tween_manager.h"

namespace brick::runner_test {
namespace {

// Checks the brick stack from pickup to road to rubble. AddBlock fills the basket on the runner's
// model in a fixed grid; with the run started and the pointer held, frames take bricks off the top
// and turn them into road pieces under the level; DoPlatformHurt throws bricks off instead. A
// piece of road later falls and is destroyed by a timed sequence, so the decay test counts frames
// from the one that laid it. RoadPieces finds laid road by tag and skips pieces already due for
// destruction.
class PlayerStack : public RunnerFixture {
 protected:
  // Road pieces laid so far and still in the level.
  std::vector<engine::GameObject*> RoadPieces() {
    std::vector<engine::GameObject*> out;
    for (const auto& child : level()->children())
      if (child->CompareTag("Road") && !child->destroyPending()) out.push_back(child.get());
    return out;
  }
};

TEST_F(PlayerStack, AddedBricksFillALayerOfThreeByTwoThenStartTheNext) {
  BuildCourse({{0, 0, 0}, {0, 0, 10}});
  MakeRunner(false);
  // Brick i sits at x = (i mod 3 - 1) × 0.3, in row (i / 3) mod 2 at z -0.1 or 0.15, and in layer
  // i / 6 of height 0.08. Brick 4 gives (0, 0, 0.15); brick 6 opens the second layer at y 0.08.
  const glm::vec3 expected[] = {{-0.3f, 0, -0.1f},    {0, 0, -0.1f}, {0.3f, 0, -0.1f},
                                {-0.3f, 0, 0.15f},    {0, 0, 0.15f}, {0.3f, 0, 0.15f},
                                {-0.3f, 0.08f, -0.1f}};
  engine::GameObject* basket = runner_->_character->Basket.get();
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject* brick = MakeBrick({5, 5, 5});
    brick->AddComponent<engine::Rigidbody>();
    runner_->AddBlock(brick);
    EXPECT_EQ(brick->parent(), basket);
    glm::vec3 p = brick->transform().localPosition();
    EXPECT_NEAR(p.x, expected[i].x, 1e-6f);
    EXPECT_NEAR(p.y, expected[i].y, 1e-6f);
    EXPECT_NEAR(p.z, expected[i].z, 1e-6f);
    EXPECT_EQ(brick->transform().localScale(), glm::vec3(0.12f, 0.3f, 0.3f));
    // Physics parts are gone as soon as AddBlock returns, with no frame in between, so a carried
    // brick cannot collide or fall.
    EXPECT_EQ(brick->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(brick->GetComponent<engine::Rigidbody>(), nullptr);
  }
  EXPECT_EQ(runner_->blockCount, 7);
  EXPECT_EQ(runner_->blocks().size(), 7u);
  EXPECT_EQ(runner_->score, 0);  // only a pickup scores
}

TEST_F(PlayerStack, TheFirstPressLaysAtOnceAndThenOneBrickPerInterval) {
  BuildCourse({{0, 0, 0}, {0, 0, 40}});
  MakeRunner(false);
  GiveBricks(10);
  gm().isStart = true;
  Hold(true);
  // At 0.025 s a frame, the time since a laying decision first exceeds 0.08 on the fourth frame
  // after it.
  std::vector<int> counts;
  for (int i = 0; i < 9; ++i) {
    Step(1, 0.025f);
    counts.push_back(runner_->blockCount);
  }
  EXPECT_EQ(counts, (std::vector<int>{9, 9, 9, 9, 8, 8, 8, 8, 7}));
  EXPECT_EQ(RoadPieces().size(), 3u);

  // Released, the timer runs on; the next press lays at once.
  Hold(false);
  Step(3, 0.025f);
  EXPECT_EQ(runner_->blockCount, 7);
  Hold(true);
  // Three released frames and this one add up to 0.1 s since the last brick, over the 0.08 s
  // interval.
  Step(1, 0.025f);
  EXPECT_EQ(runner_->blockCount, 6);
}

TEST_F(PlayerStack, LaysAtMostOneBrickPerFrame) {
  BuildCourse({{0, 0, 0}, {0, 0, 40}});
  MakeRunner(false);
  runner_->blockDeltaTime = 0.001f;
  GiveBricks(5);
  gm().isStart = true;
  Hold(true);
  for (int expected = 4; expected >= 0; --expected) {
    // A frame of 0.1 s spans a hundred intervals of 0.001 s, and still one brick is laid.
    Step(1, 0.1f);
    EXPECT_EQ(runner_->blockCount, expected);
  }
  Step(3, 0.1f);  // an empty stack lays nothing
  EXPECT_EQ(RoadPieces().size(), 5u);
  EXPECT_EQ(vibrations(), 5u);  // one short vibration per brick laid
}

TEST_F(PlayerStack, ALaidBrickBecomesRoadUnderTheFeetWithTheRunnersHeading) {
  BuildCourse({{0, 0, 0}, {10, 0, 0}});  // along +x: yaw 90
  MakeRunner(false);
  GiveBricks(2);
  // Kept before the step because the top brick, the last one added, is the one laid and leaves
  // blocks().
  engine::GameObject* top = runner_->blocks().back().get();
  gm().isStart = true;
  Hold(true);
  Step();
  std::vector<engine::GameObject*> road = RoadPieces();
  ASSERT_EQ(road.size(), 1u);
  glm::vec3 feet = runner_->transform().position();
  glm::vec3 at = road[0]->transform().position();
  // The runner's position is read after the step, so the piece must lie where it stands after
  // moving, not 0.12 behind.
  EXPECT_NEAR(at.x, feet.x, 1e-5f);
  EXPECT_NEAR(at.y, feet.y - 0.1f, 1e-5f);
  EXPECT_NEAR(road[0]->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(top->parent(), road[0]);
  EXPECT_NEAR(top->transform().localPosition().y, -0.1f, 1e-6f);
  EXPECT_EQ(top->transform().localScale(), glm::vec3(1.0f));
  EXPECT_NEAR(top->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(runner_->blockCount, 1);
}

TEST_F(PlayerStack, ARoadPieceStaysForRoadTimeThenFallsAndGoesTwoSecondsLater) {
  BuildCourse({{0, 0, 0}, {0, 0, 80}});
  MakeRunner(false);
  GiveBricks(1);
  gm().roadTime = 0.5f;
  gm().isStart = true;
  Hold(true);
  Step();  // laid; its sequence advances in this frame already
  Hold(false);
  std::vector<engine::GameObject*> road = RoadPieces();
  ASSERT_EQ(road.size(), 1u);
  engine::Ref<engine::GameObject> piece(road[0]);
  const float laidY = piece->transform().position().y;

  Step(23);  // 24 frames: 0.48 s
  EXPECT_EQ(piece->GetComponent<engine::Rigidbody>(), nullptr);
  Step();  // 0.5 s: it lets go
  ASSERT_NE(piece->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_TRUE(piece->GetComponent<engine::Rigidbody>()->useGravity());
  Step(10);
  EXPECT_LT(piece->transform().position().y, laidY - 0.1f);
  // 1 + 23 + 1 + 10 + 89 = 124 frames, one short of the 2.5 s made up of roadTime 0.5 and 2 s of
  // falling.
  Step(89);  // 2.48 s
  EXPECT_TRUE(piece);
  Step();  // 2.5 s: destroyed at the end of this frame
  // Destruction may be marked first and carried out later; a cleared Ref is tested first so that
  // destroyPending is not called through it.
  EXPECT_TRUE(!piece || piece->destroyPending());
  Step();
  EXPECT_FALSE(piece);
}

TEST_F(PlayerStack, ARoadPieceOfAReplacedLevelDoesNothingMore) {
  BuildCourse({{0, 0, 0}, {0, 0, 80}});
  MakeRunner(false);
  GiveBricks(1);
  gm().isStart = true;
  Hold(true);
  Step();
  ASSERT_EQ(RoadPieces().size(), 1u);
  engine::Ref<engine::GameObject> piece(RoadPieces()[0]);
  // The piece's timed sequence is still pending here and must end with the level, leaving no
  // active tween.
  scene().Destroy(level());
  Step();
  EXPECT_FALSE(piece);
  Step(200);
  EXPECT_EQ(scene().tweens().activeCount(), 0u);
  EXPECT_EQ(logs().Count(engine::LogLevel::Error), 0u);
}

TEST_F(PlayerStack, HoldingWithAnEmptyStackLaysNothing) {
  BuildCourse({{0, 0, 0}, {0, 0, 40}});
  MakeRunner(false);
  gm().isStart = true;
  Hold(true);
  Step(20);
  EXPECT_TRUE(RoadPieces().empty());
}

struct ShedCase {
  int carried;
  int left;
};

class PlayerShed : public PlayerStack, public ::testing::WithParamInterface<ShedCase> {};

TEST_P(PlayerShed, ATrapPlatformShedsHalfButAtLeastTwo) {
  BuildCourse({{0, 0, 0}, {0, 0, 40}});
  MakeRunner(false);
  GiveBricks(GetParam().carried);
  runner_->DoPlatformHurt();
  EXPECT_EQ(runner_->blockCount, GetParam().left);
  EXPECT_EQ(runner_->blocks().size(), static_cast<size_t>(GetParam().left));
  EXPECT_FALSE(gm().isOver);
}

// Half is rounded up before it is taken: 5 loses 3 and keeps 2. The minimum of two is capped by
// what is carried, so 1 loses 1 and 0 stays 0.
INSTANTIATE_TEST_SUITE_P(LostHalfMinTwo, PlayerShed,
                         ::testing::Values(ShedCase{10, 5}, ShedCase{3, 1}, ShedCase{1, 0},
                                           ShedCase{0, 0}, ShedCase{5, 2}));

TEST_F(PlayerStack, ShedBricksTumbleFromWhereTheyHungAsDiscardedBricks) {
  BuildCourse({{0, 0, 0}, {0, 0, 40}});
  MakeRunner(false);
  GiveBricks(4);
  engine::GameObject* top = runner_->blocks().back().get();
  glm::vec3 hung = top->transform().position();
  glm::vec3 scale = top->transform().lossyScale();
  runner_->DoPlatformHurt();
  EXPECT_EQ(top->parent(), level());
  EXPECT_NEAR(glm::length(top->transform().position() - hung), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(top->transform().lossyScale() - scale), 0.0f, 1e-5f);
  EXPECT_EQ(top->tag(), "DiscardBrick");
  // The ground test skips layer 9, so a shed brick under the feet does not count as ground.
  EXPECT_EQ(top->layer(), 9);
  auto* hull = top->GetComponent<engine::MeshCollider>();
  ASSERT_NE(hull, nullptr);
  EXPECT_TRUE(hull->convex());
  auto* body = top->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->mass(), engine::Rigidbody::kMinMass);
  EXPECT_FALSE(body->isKinematic());
  // It falls.
  Step(10);
  EXPECT_LT(top->transform().position().y, hung.y - 0.1f);
}

}  // namespace
}  // namespace brick::runner_test
