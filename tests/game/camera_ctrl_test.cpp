#include "game/camera_ctrl.h"

#include "data/fresh_save.h"
#include "game/game_mgr.h"
#include "game/game_session.h"
#include "platform/resources/test_components.h"
#include "player/player.h"

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/resources/component_registry.h"
#include "platform/scene/euler.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace brick {
namespace {

using engine::GameObject;
using engine::Transform;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Distance between two angles in degrees, the short way round.
float AngleGap(float a, float b) {
  float d = std::fabs(engine::WrapAngle360(a) - engine::WrapAngle360(b));
  return std::min(d, 360.0f - d);
}

void ExpectAngles(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-3f) {
  EXPECT_NEAR(AngleGap(actual.x, expected.x), 0.0f, eps) << "x " << actual.x;
  EXPECT_NEAR(AngleGap(actual.y, expected.y), 0.0f, eps) << "y " << actual.y;
  EXPECT_NEAR(AngleGap(actual.z, expected.z), 0.0f, eps) << "z " << actual.z;
}

// A main camera with its controller, and a runner-like node with the two points the camera
// reads. The run's flags are the fixture's, fed to the controller as its target.
class CameraCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetTag(std::string(engine::Camera::kMainCameraTag));
    cameraObject->AddComponent<engine::Camera>();
    ctrl = cameraObject->AddComponent<CameraCtrl>();
    camera = &cameraObject->transform();

    runner = scene.CreateObject("Runner");
    runnerRef = runner;
    cameraPoint = &scene.CreateObject("CameraPoint", runner)->transform();
    cameraPoint->SetLocalPosition({0.0f, 7.0f, -6.0f});
    cameraPoint->SetLocalEulerAngles({35.0f, 0.0f, 0.0f});
    winPoint = &scene.CreateObject("WinPoint", runner)->transform();
    winPoint->SetLocalPosition({0.0f, 7.0f, -6.0f});
    winPoint->SetLocalEulerAngles({18.0f, 0.0f, 0.0f});
  }

  // Hands the controller this runner, as a level build does.
  void Adopt() {
    ctrl->SetTargetSource([this] {
      CameraCtrl::Target target;
      if (GameObject* live = runnerRef.get()) {
        target.cameraPoint = &live->FindChild("CameraPoint")->transform();
        target.winPoint = &live->FindChild("WinPoint")->transform();
      }
      target.isOver = isOver;
      target.isWin = isWin;
      return target;
    });
  }

  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) scene.Step(dt);
  }

  // Moves the runner by `delta` and runs one frame.
  void RunnerMovesThenFrame(const glm::vec3& delta, float dt = 0.02f) {
    runner->transform().SetPosition(runner->transform().position() + delta);
    scene.Step(dt);
  }

  engine::Scene scene;
  CameraCtrl* ctrl = nullptr;
  Transform* camera = nullptr;
  GameObject* runner = nullptr;
  engine::Ref<GameObject> runnerRef;
  Transform* cameraPoint = nullptr;
  Transform* winPoint = nullptr;
  bool isOver = false;
  bool isWin = false;
};

TEST_F(CameraCtrlTest, MainIsTheControllerOnTheMainCamera) {
  EXPECT_EQ(CameraCtrl::Main(scene), ctrl);

  engine::Scene bare;
  EXPECT_EQ(CameraCtrl::Main(bare), nullptr);
  GameObject* untagged = bare.CreateObject("Camera");
  untagged->AddComponent<engine::Camera>();
  untagged->AddComponent<CameraCtrl>();
  EXPECT_EQ(CameraCtrl::Main(bare), nullptr);
}

TEST_F(CameraCtrlTest, RegisteredForTemplatesWithoutFields) {
  GameObject* object = scene.CreateObject("Other");
  engine::Component* added = engine::AddComponentByName(*object, "CameraCtrl");
  EXPECT_NE(dynamic_cast<CameraCtrl*>(added), nullptr);
}

// A second camera follows the same runner unshaken: the shaken one must take exactly its path
// once the shake is taken off, stay within the shake's size of it, and rejoin it at the end.
TEST_F(CameraCtrlTest, AShakeRidesOverTheFollowWithoutChangingItsPath) {
  Adopt();
  GameObject* twinObject = scene.CreateObject("Twin Camera");
  CameraCtrl* twin = twinObject->AddComponent<CameraCtrl>();
  twin->SetTargetSource([this] {
    CameraCtrl::Target target;
    target.cameraPoint = cameraPoint;
    return target;
  });
  const float amplitude = 0.2f;
  ctrl->Shake(0.3f, amplitude);
  float largest = 0.0f;
  for (int i = 0; i < 25; ++i) {
    SCOPED_TRACE(i);
    RunnerMovesThenFrame({0.0f, 0.0f, 0.1f});
    const glm::vec3 offset = ctrl->shakeOffset();
    largest = std::max(largest, glm::length(offset));
    EXPECT_LE(glm::length(offset), amplitude * 1.4143f);
    ExpectVec(camera->position() - offset, twinObject->transform().position(), 1e-5f);
  }
  EXPECT_GT(largest, amplitude * 0.3f) << "the shake is seen";
  EXPECT_EQ(ctrl->shakeOffset(), glm::vec3(0.0f)) << "over after 0.3 s";
  ExpectVec(camera->position(), twinObject->transform().position(), 1e-5f);
}

TEST_F(CameraCtrlTest, AdoptingSnapsToTheCameraPoint) {
  runner->transform().SetPosition({3.0f, 1.0f, 20.0f});
  runner->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  Adopt();
  ExpectVec(camera->position(), cameraPoint->position());
  ExpectAngles(camera->eulerAngles(), {35.0f, 90.0f, 0.0f});
}

TEST_F(CameraCtrlTest, AdoptingKillsALeftoverWinRotationWithoutCompletingIt) {
  Adopt();
  isOver = isWin = true;
  ctrl->StartWin();
  Frames(10);  // part of the way to the win point's 18 degrees
  float pitchMidway = camera->eulerAngles().x;
  ASSERT_GT(AngleGap(pitchMidway, 35.0f), 1.0f);
  ASSERT_GT(AngleGap(pitchMidway, 18.0f), 1.0f);

  // The next level: a new runner place, the camera snaps and the old tween must not finish.
  isOver = isWin = false;
  runner->transform().SetPosition({0.0f, 0.0f, 50.0f});
  Adopt();
  EXPECT_EQ(scene.tweens().activeCount(), 0u);
  Frames(60);
  ExpectAngles(camera->eulerAngles(), {35.0f, 0.0f, 0.0f});
  ExpectVec(camera->position(), cameraPoint->position());
}

TEST_F(CameraCtrlTest, AdoptingEndsATurnInProgress) {
  Adopt();
  runner->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  ctrl->StartRound();
  Frames(5);
  ASSERT_GT(AngleGap(camera->eulerAngles().y, 90.0f), 1.0f);

  runner->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
  Adopt();
  RunnerMovesThenFrame({0.0f, 0.0f, 1.0f});
  // Following, not turning: the rotation stays at the snap.
  ExpectAngles(camera->eulerAngles(), {35.0f, 0.0f, 0.0f});
}

TEST_F(CameraCtrlTest, FollowClosesFiveTimesTheFrameTimeOfTheGap) {
  Adopt();
  glm::vec3 start = camera->position();
  RunnerMovesThenFrame({0.0f, 0.0f, 2.0f}, 0.1f);  // 5 x 0.1: half the gap
  ExpectVec(camera->position(), start + glm::vec3(0.0f, 0.0f, 1.0f));
  ExpectAngles(camera->eulerAngles(), {35.0f, 0.0f, 0.0f});
}

TEST_F(CameraCtrlTest, FollowLandsExactlyOnThePointWithAFrameOfAFifthOfASecondOrMore) {
  Adopt();
  // Far apart, of opposite signs: a + (b - a) rounds away from b here.
  runner->transform().SetPosition({-30.771431f, 0.0f, 0.0f});
  for (float dt : {0.2f, 0.25f, 0.333f, 1.0f}) {
    camera->SetPosition({1.4f, 7.0f, -6.0f});
    scene.Step(dt);
    EXPECT_EQ(camera->position(), cameraPoint->position()) << "dt " << dt;
  }
}

TEST_F(CameraCtrlTest, TurnUnwrapsEachAxisSoTheBlendGoesTheShortWay) {
  struct Case {
    float fromYaw, toYaw;
    float blendFrom, blendTo;  // the yaw blend after unwrapping
    const char* log;
  };
  const Case cases[] = {
      {350.0f, 10.0f, -10.0f, 10.0f,
       "Camera Round TO:(35.00, 10.00, 0.00) FROM:(35.00, -10.00, 0.00)"},
      {10.0f, 350.0f, 10.0f, -10.0f,
       "Camera Round TO:(35.00, -10.00, 0.00) FROM:(35.00, 10.00, 0.00)"},
      {90.0f, 270.0f, 90.0f, -90.0f,
       "Camera Round TO:(35.00, -90.00, 0.00) FROM:(35.00, 90.00, 0.00)"},
      {190.0f, 350.0f, 190.0f, 350.0f,
       "Camera Round TO:(35.00, 350.00, 0.00) FROM:(35.00, 190.00, 0.00)"},
  };
  // 1.2 x dt = 0.25: the frames blend at t = 0, 0.25, 0.5, 0.75.
  const float dt = 0.25f / 1.2f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    runner->transform().SetEulerAngles({0.0f, c.fromYaw, 0.0f});
    Adopt();
    runner->transform().SetEulerAngles({0.0f, c.toYaw, 0.0f});
    engine::ScopedLogCapture log;
    ctrl->StartRound();
    EXPECT_TRUE(log.sink().Has(engine::LogLevel::Info, c.log));
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
      scene.Step(dt);
      float expected = c.blendFrom + (c.blendTo - c.blendFrom) * t;
      EXPECT_NEAR(AngleGap(camera->eulerAngles().y, expected), 0.0f, 1e-3f) << "t " << t;
    }
  }
}

TEST_F(CameraCtrlTest, TurnEndsAfterAboutFiveSixthsOfASecondAndKeepsItsLastBlend) {
  Adopt();
  runner->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  ctrl->StartRound();
  // At 0.02 s the progress grows by 0.024 a frame: frame 42 blends at 0.984 and ends the turn.
  Frames(42);
  glm::vec3 last = camera->eulerAngles();
  EXPECT_NEAR(last.y, 90.0f * 41.0f * 0.024f, 1e-2f);
  // Following again: a new rotation of the point is not taken up.
  runner->transform().SetEulerAngles({0.0f, 120.0f, 0.0f});
  Frames(20);
  ExpectAngles(camera->eulerAngles(), last);
}

TEST_F(CameraCtrlTest, TurnBlendsThePositionFromWhereItBegan) {
  Adopt();
  glm::vec3 begin = camera->position();
  runner->transform().SetPosition({0.0f, 0.0f, 10.0f});  // the point jumps 10 ahead
  runner->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  ctrl->StartRound();
  const float dt = 0.25f / 1.2f;
  for (float t : {0.0f, 0.25f, 0.5f}) {
    scene.Step(dt);
    ExpectVec(camera->position(), begin + (cameraPoint->position() - begin) * t);
  }
}

TEST_F(CameraCtrlTest, TurnStartingNearThePointSnapsToItAndStaysOnIt) {
  Adopt();
  // The point turns in place and ends up within 0.2 of the camera.
  runner->transform().SetPosition({0.0f, 0.0f, 0.15f});
  cameraPoint->SetLocalEulerAngles({35.0f, 90.0f, 0.0f});
  ctrl->StartRound();
  scene.Step(0.02f);
  EXPECT_EQ(camera->position(), cameraPoint->position());
  // The runner runs on, faster than 0.2 a frame: the camera keeps to the point all turn long.
  for (int frame = 0; frame < 40; ++frame) {
    RunnerMovesThenFrame({0.5f, 0.0f, 0.0f});
    ASSERT_EQ(camera->position(), cameraPoint->position()) << "frame " << frame;
  }
}

TEST_F(CameraCtrlTest, LostRunFreezesTheCameraWhileTheRunnerFallsOn) {
  Adopt();
  RunnerMovesThenFrame({0.0f, 0.0f, 1.0f});
  glm::vec3 stopped = camera->position();
  glm::quat stoppedRotation = camera->rotation();

  isOver = true;  // a fall or a trap: over and not won
  for (int frame = 0; frame < 30; ++frame) RunnerMovesThenFrame({0.0f, -0.3f, 0.1f});
  EXPECT_EQ(camera->position(), stopped);
  EXPECT_EQ(camera->rotation(), stoppedRotation);

  // A turn, a store move or a win lost after the run ended never wakes it up.
  runner->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  ctrl->StartRound();
  ctrl->MoveStoreNear();
  Frames(10);
  EXPECT_EQ(camera->position(), stopped);
}

TEST_F(CameraCtrlTest, AfterAResumeTheCameraEasesFromWhereItStopped) {
  Adopt();
  isOver = true;
  for (int frame = 0; frame < 10; ++frame) RunnerMovesThenFrame({0.0f, -1.0f, 0.0f});
  glm::vec3 stopped = camera->position();

  isOver = false;  // resumed at the start of the segment
  runner->transform().SetPosition({0.0f, 0.0f, 4.0f});
  scene.Step(0.1f);
  ExpectVec(camera->position(), stopped + (cameraPoint->position() - stopped) * 0.5f);
}

TEST_F(CameraCtrlTest, WonRunHoldsUntilStartWinThenFollowsWhileTurningToTheWinPoint) {
  Adopt();
  RunnerMovesThenFrame({0.0f, 0.0f, 1.0f});
  glm::vec3 stopped = camera->position();

  // The finish contact: over and won. The runner climbs onto its layer; the camera waits.
  isOver = isWin = true;
  for (int frame = 0; frame < 20; ++frame) RunnerMovesThenFrame({0.0f, 0.15f, 0.15f});
  EXPECT_EQ(camera->position(), stopped);

  ctrl->StartWin();
  glm::vec3 before = camera->position();
  scene.Step(0.02f);
  ExpectVec(camera->position(), before + (cameraPoint->position() - before) * 0.1f);
  float pitch = camera->eulerAngles().x;
  EXPECT_LT(pitch, 35.0f);
  EXPECT_GT(pitch, 18.0f);

  Frames(49);  // 1 s in all: the tween has ended on the win point's angles
  ExpectAngles(camera->eulerAngles(), {18.0f, 0.0f, 0.0f});
  Frames(30);
  ExpectAngles(camera->eulerAngles(), {18.0f, 0.0f, 0.0f});
  ExpectVec(camera->position(), cameraPoint->position(), 1e-2f);
}

TEST_F(CameraCtrlTest, WinRotationTurnsTheShortWayRound) {
  runner->transform().SetEulerAngles({0.0f, 170.0f, 0.0f});
  Adopt();
  // The character turned round; the win point faces back past 180.
  winPoint->SetLocalEulerAngles({18.0f, 40.0f, 0.0f});  // world yaw 210
  isOver = isWin = true;
  ctrl->StartWin();
  for (int frame = 0; frame < 50; ++frame) {
    scene.Step(0.02f);
    float yaw = camera->eulerAngles().y;
    ASSERT_TRUE(yaw >= 169.99f && yaw <= 210.01f) << "frame " << frame << " yaw " << yaw;
  }
  ExpectAngles(camera->eulerAngles(), {18.0f, 210.0f, 0.0f});
}

TEST_F(CameraCtrlTest, StoreCloseUpMovesBesideTheRunnerInTwoThirdsOfASecondThenHolds) {
  Adopt();
  const glm::vec3 from = cameraPoint->position();
  const glm::vec3 offset{-0.91f, -3.2f, 0.0f};
  ctrl->MoveStoreNear();
  // At 0.02 s the progress grows by 0.03 a frame and frame k sits at (k - 1) x 0.03; progress
  // reaches 1 on frame 34, 0.68 s in.
  for (int k = 1; k <= 34; ++k) {
    scene.Step(0.02f);
    ExpectVec(camera->position(), from + offset * (static_cast<float>(k - 1) * 0.03f), 1e-3f);
  }
  glm::vec3 held = camera->position();
  ExpectVec(held, from + offset * 0.99f, 1e-3f);
  // It stays put, even when the point moves (a skin change, a settling body).
  for (int frame = 0; frame < 30; ++frame) RunnerMovesThenFrame({0.0f, 0.01f, 0.0f});
  EXPECT_EQ(camera->position(), held);
  ExpectAngles(camera->eulerAngles(), {35.0f, 0.0f, 0.0f});
}

TEST_F(CameraCtrlTest, StoreCloseUpWithLongFramesEndsOnTheStepClampedToOne) {
  Adopt();
  const glm::vec3 from = cameraPoint->position();
  const glm::vec3 offset{-0.91f, -3.2f, 0.0f};
  ctrl->MoveStoreNear();
  // 0.3 s frames blend at 0, 0.45 and 0.9; the third step is clamped to 1 and ends the move.
  Frames(3, 0.3f);
  ExpectVec(camera->position(), from + offset * 0.9f, 1e-3f);
  Frames(3, 0.3f);
  ExpectVec(camera->position(), from + offset * 0.9f, 1e-3f);
}

TEST_F(CameraCtrlTest, ClosingTheStoreEasesBackToTheCameraPoint) {
  Adopt();
  ctrl->MoveStoreNear();
  Frames(40);
  glm::vec3 near = camera->position();
  ASSERT_GT(glm::distance(near, cameraPoint->position()), 3.0f);

  ctrl->MoveStoreAway();
  scene.Step(0.1f);
  ExpectVec(camera->position(), near + (cameraPoint->position() - near) * 0.5f);
  Frames(100);
  ExpectVec(camera->position(), cameraPoint->position(), 1e-3f);
}

TEST_F(CameraCtrlTest, StoreFlagsOutliveANewLevel) {
  Adopt();
  ctrl->MoveStoreNear();
  Frames(40);
  glm::vec3 held = camera->position();
  Adopt();  // snaps, but the close-up is still in effect: the camera holds at the snap
  Frames(10);
  ExpectVec(camera->position(), cameraPoint->position());
  EXPECT_NE(camera->position(), held);
  RunnerMovesThenFrame({0.0f, 0.0f, 1.0f});
  ExpectVec(camera->position(), cameraPoint->position() - glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(CameraCtrlTest, WithoutARunnerNothingMovesAndCallsAreLogged) {
  GameObject* cameraObject = &ctrl->gameObject();
  cameraObject->transform().SetPosition({1.0f, 2.0f, 3.0f});
  engine::ScopedLogCapture log;
  ctrl->SetGameMgr(nullptr);
  EXPECT_TRUE(log.sink().Has(engine::LogLevel::Error, "CameraCtrl.SetGameMgr: no game manager"));

  // No game manager at all yet: the frames leave the camera alone.
  Frames(5);
  ExpectVec(camera->position(), {1.0f, 2.0f, 3.0f});

  Adopt();
  scene.Destroy(runner);
  Frames(1);
  ASSERT_FALSE(runnerRef);
  glm::vec3 at = camera->position();
  log.sink().Clear();
  ctrl->StartRound();
  ctrl->MoveStoreNear();
  ctrl->StartWin();
  EXPECT_EQ(log.sink().Count(engine::LogLevel::Error), 3u);
  Frames(5);
  EXPECT_EQ(camera->position(), at);
}

}  // namespace
}  // namespace brick

namespace brick {
namespace {

// The controller reading the real game manager and runner, as the level build hands them over.
class CameraCtrlWithGameMgr : public FreshSave {
 protected:
  void SetUp() override {
    FreshSave::SetUp();
    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetTag(std::string(engine::Camera::kMainCameraTag));
    cameraObject->AddComponent<engine::Camera>();
    ctrl = cameraObject->AddComponent<CameraCtrl>();
    camera = &cameraObject->transform();
    // The empty assets folder holds no level: the manager builds nothing of its own, and the
    // bare runner has no model to show (both only log).
    gameMgr = scene.CreateObject("GameMgr")->AddComponent<GameMgr>();
    engine::GameObject* runner = scene.CreateObject("Runner");
    runner->transform().SetPosition({2.0f, 0.0f, 5.0f});
    player = runner->AddComponent<Player>();
    engine::GameObject* point = scene.CreateObject("CameraPoint", runner);
    point->transform().SetLocalPosition({0.0f, 7.0f, -6.0f});
    point->transform().SetLocalEulerAngles({35.0f, 0.0f, 0.0f});
    player->cameraPoint = point;
    player->winPoint = scene.CreateObject("WinPoint", runner);
    gameMgr->player = player;
  }

  engine::ScopedLogCapture log;
  engine::testing::TempAssets assets;
  engine::Scene scene;
  CameraCtrl* ctrl = nullptr;
  engine::Transform* camera = nullptr;
  GameMgr* gameMgr = nullptr;
  Player* player = nullptr;
};

TEST_F(CameraCtrlWithGameMgr, FollowsTheManagersRunnerUntilTheRunIsLost) {
  ctrl->SetGameMgr(gameMgr);
  engine::Transform& point = player->cameraPoint->transform();
  EXPECT_EQ(camera->position(), point.position());
  ExpectAngles(camera->eulerAngles(), {35.0f, 0.0f, 0.0f});

  engine::Transform& runner = player->transform();
  runner.SetPosition(runner.position() + glm::vec3(0.0f, 0.0f, 2.0f));
  scene.Step(0.1f);
  ExpectVec(camera->position(), point.position() - glm::vec3(0.0f, 0.0f, 1.0f));

  gameMgr->isOver = true;
  glm::vec3 stopped = camera->position();
  runner.SetPosition(runner.position() + glm::vec3(0.0f, -3.0f, 1.0f));
  scene.Step(0.1f);
  EXPECT_EQ(camera->position(), stopped);

  // A new level replaces the runner: once it is gone the camera waits for the next one.
  gameMgr->isOver = false;
  scene.Destroy(&player->gameObject());
  scene.Step(0.1f);
  ASSERT_FALSE(gameMgr->player);
  glm::vec3 at = camera->position();
  scene.Step(0.1f);
  EXPECT_EQ(camera->position(), at);
}

}  // namespace
}  // namespace brick

namespace brick {
namespace {

// In the shipped main scene the game manager builds the first level before the camera is
// awake; the camera still ends up on the runner's camera point after the first frame.
TEST(CameraCtrlMainScene, FirstLevelIsFollowedWhateverTheStartOrder) {
  engine::ScopedLogCapture log;
  std::unique_ptr<GameSession> session = GameSession::Start({});
  ASSERT_NE(session, nullptr);
  auto bound = session->Bind();
  session->Step(1.0f / 60.0f);
  GameMgr* game = GameMgr::Instance();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->player);
  engine::GameObject* point = game->player->cameraPoint.get();
  ASSERT_NE(point, nullptr);
  CameraCtrl* camera = CameraCtrl::Main(session->scene());
  ASSERT_NE(camera, nullptr);
  glm::vec3 d = camera->transform().position() - point->transform().position();
  EXPECT_LT(glm::length(d), 1e-3f);
  EXPECT_FALSE(log.sink().Contains("no runner to follow"));
}

}  // namespace
}  // namespace brick
