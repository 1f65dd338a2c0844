#include "platform/physics/physics_world.h"

#include "physics_test_scene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace engine {
namespace {

using namespace physics_test;

// Bullet integrates velocity first, then position (semi-implicit Euler): after n steps of h the
// drop is g h² n (n + 1) / 2, a little more than the exact g t² / 2.
float EulerDrop(int steps) {
  float h = PhysicsWorld::kFixedStep;
  return 9.81f * h * h * static_cast<float>(steps) * static_cast<float>(steps + 1) * 0.5f;
}

TEST(PhysicsWorld, BodyFallsTheDistanceGravityGives) {
  Scene scene;
  Rigidbody* body = BoxBody(scene, "box", {0.0f, 100.0f, 0.0f});
  RunFrames(scene, 50);  // one second
  EXPECT_EQ(scene.physics().stepCount(), 50u);
  EXPECT_NEAR(100.0f - body->transform().position().y, EulerDrop(50), 1e-3f);
  EXPECT_NEAR(100.0f - body->transform().position().y, 4.905f, 0.1f);
  EXPECT_NEAR(body->velocity().y, -9.81f, 1e-3f);
  EXPECT_FLOAT_EQ(body->transform().position().x, 0.0f);
}

TEST(PhysicsWorld, FixedStepsFollowTheAccumulatedFrameTime) {
  struct Case {
    float frameTime;
    int frames;
    uint64_t steps;
  };
  const Case cases[] = {
      {0.02f, 10, 10},  // one step a frame
      {0.01f, 10, 5},   // a step every other frame
      {0.05f, 4, 10},   // two steps, then three with the carried time
      {0.333f, 1, 16},  // the longest frame the scene hands over
      {1.0f, 1, 16},    // the scene clamps longer frames to 0.333 s
  };
  for (const Case& c : cases) {
    Scene scene;
    RunFrames(scene, c.frames, c.frameTime);
    EXPECT_EQ(scene.physics().stepCount(), c.steps) << "frame time " << c.frameTime;
  }
}

TEST(PhysicsWorld, StepBoundDropsTheRestOfAnOverlongFrame) {
  Scene scene;
  // Called directly, past the scene's clamp: at most the bound, and nothing carried over.
  scene.physics().Simulate(1.0f);
  EXPECT_EQ(scene.physics().stepCount(), static_cast<uint64_t>(PhysicsWorld::kMaxStepsPerFrame));
  scene.physics().Simulate(0.01f);
  EXPECT_EQ(scene.physics().stepCount(), static_cast<uint64_t>(PhysicsWorld::kMaxStepsPerFrame));
}

// The runner's way of moving: its own step sets the world position each frame, gravity and
// contacts act on top.
class MoveEachFrame : public Component {
 public:
  explicit MoveEachFrame(glm::vec3 velocity) : velocity_(velocity) {}
  void Update() override {
    transform().SetPosition(transform().position() + velocity_ * scene().time().deltaTime());
  }

 private:
  glm::vec3 velocity_;
};

TEST(PhysicsWorld, CapsuleRestingOnABoxNeitherSinksNorCreeps) {
  for (bool movedByCode : {false, true}) {
    SCOPED_TRACE(movedByCode ? "position set by code every frame" : "left alone");
    Scene scene;
    StaticBox(scene, "ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    Rigidbody* runner = CapsuleBody(scene, "runner", {0.0f, 0.0f, 0.0f});
    if (movedByCode) runner->gameObject().AddComponent<MoveEachFrame>(glm::vec3(0.0f));
    RunFrames(scene, 50);
    glm::vec3 settled = runner->transform().position();
    EXPECT_NEAR(settled.y, 0.0f, 0.01f);
    RunFrames(scene, 450);  // ten seconds in all
    glm::vec3 end = runner->transform().position();
    EXPECT_NEAR(end.y, settled.y, 1e-3f);
    EXPECT_NEAR(end.x, 0.0f, 1e-4f);
    EXPECT_NEAR(end.z, 0.0f, 1e-4f);
  }
}

TEST(PhysicsWorld, BodyMovedByCodeEveryFrameStillFalls) {
  Scene scene;
  StaticBox(scene, "ledge", {0.0f, -0.5f, 0.0f}, {2.0f, 1.0f, 2.0f});
  Rigidbody* runner = CapsuleBody(scene, "runner", {0.0f, 0.0f, 0.0f});
  runner->gameObject().AddComponent<MoveEachFrame>(glm::vec3(2.0f, 0.0f, 0.0f));
  // Over the ledge for half a second: carried at its height.
  RunFrames(scene, 25);
  EXPECT_NEAR(runner->transform().position().y, 0.0f, 0.01f);
  EXPECT_NEAR(runner->transform().position().x, 1.0f, 1e-3f);
  // Past the edge (x > 1 + radius) gravity takes it, although code sets its position.
  RunFrames(scene, 50);
  EXPECT_LT(runner->transform().position().y, -3.0f);
  EXPECT_LT(runner->velocity().y, -6.0f);
  // Code carried it on; the ledge's edge nudged it a little on the way down.
  EXPECT_NEAR(runner->transform().position().x, 3.0f, 0.05f);
}

TEST(PhysicsWorld, TeleportKeepsTheVelocity) {
  Scene scene;
  Rigidbody* body = BoxBody(scene, "box", {0.0f, 50.0f, 0.0f});
  body->SetUseGravity(false);
  body->SetVelocity({1.0f, 0.0f, 0.0f});
  RunFrames(scene, 1);
  body->transform().SetPosition({10.0f, 50.0f, 0.0f});
  RunFrames(scene, 1);
  EXPECT_NEAR(body->transform().position().x, 10.02f, 1e-5f);
  EXPECT_FLOAT_EQ(body->velocity().x, 1.0f);
}

// A small scripted scene: a pile of boxes falling on a floor, a runner moved by code through
// them, contacts journaled.
std::vector<float> RunScriptedScene(std::vector<std::string>& journal) {
  Scene scene;
  StaticBox(scene, "floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  std::vector<Rigidbody*> boxes;
  for (int i = 0; i < 12; ++i) {
    float x = static_cast<float>(i % 4) * 0.7f - 1.0f;
    float y = 1.0f + static_cast<float>(i) * 0.6f;
    Rigidbody* b = BoxBody(scene, "box" + std::to_string(i), {x, y, 0.1f * i}, glm::vec3(0.5f));
    b->transform().SetEulerAngles({static_cast<float>(i) * 17.0f, 0.0f, 11.0f});
    b->gameObject().AddComponent<ContactLog>(&journal, "box" + std::to_string(i) + " ");
    boxes.push_back(b);
  }
  Rigidbody* runner = CapsuleBody(scene, "runner", {-4.0f, 0.0f, 0.0f});
  runner->gameObject().AddComponent<MoveEachFrame>(glm::vec3(1.5f, 0.0f, 0.0f));
  runner->gameObject().AddComponent<ContactLog>(&journal, "runner ");
  for (int frame = 0; frame < 240; ++frame) scene.Step(frame % 3 == 0 ? 0.03f : 1.0f / 60.0f);
  std::vector<float> state;
  for (Rigidbody* b : boxes) {
    glm::vec3 p = b->transform().position();
    glm::quat q = b->transform().rotation();
    state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  glm::vec3 r = runner->transform().position();
  state.insert(state.end(), {r.x, r.y, r.z});
  return state;
}

TEST(PhysicsWorld, SameInputsGiveTheSameTrajectoryBitForBit) {
  std::vector<std::string> journal1, journal2;
  std::vector<float> first = RunScriptedScene(journal1);
  std::vector<float> second = RunScriptedScene(journal2);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  EXPECT_EQ(journal1, journal2);
  // The scene did something worth comparing: boxes landed and the runner pushed through them.
  EXPECT_GT(journal1.size(), 20u);
}

}  // namespace
}  // namespace engine
