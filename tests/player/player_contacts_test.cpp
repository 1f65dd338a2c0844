// The runner's contacts: hazards and their push, pickups, road, bounce pads and the finish.
#include "game/end_layer.h"
#include "player/runner_fixture.h"

#include "data/setting_saver.h"
#include "game/chest.h"
#include "player/trampoline.h"
#include "services/audio_const.h"
#include "services/audio_mgr.h"

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/resources.h"
#include "platform/tween/tween_manager.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace brick::runner_test {
namespace {

using engine::LogLevel;
using GameSaveData::PlayerSaver;

// Feeds the runner contacts with hazards, pickups, road, a bounce pad and the finish, then checks
// the immediate effects and those that come frames later. Contacts are handed straight to
// OnTriggerEnter or OnCollisionEnter, so nothing has to overlap in the scene, and Step then moves
// time on. PlayerContacts supplies the course and the hazard hits; PlayerFinish adds a chest, a
// win effect and a run already started and won. The controller built here gives pad and chest an
// animator with one bool to observe. Timings count from the hit: 0.05 s to the push, 0.5 s hurt,
// 1.5 s knock-back.
std::shared_ptr<const engine::AnimatorController> BoolController(const std::string& name) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddParameter(name, engine::AnimatorParameterType::Bool);
  c->AddState("Idle", nullptr);
  return c;
}

class PlayerContacts : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    BuildCourse({{0, 0, 0}, {0, 0, 40}});
  }
  // A hazard touched through its trigger volume, as physics reports it.
  void HitTriggerHazard() { runner_->OnTriggerEnter(*TaggedCollider("Forbid", {}, true)); }
  // Same tag as the trigger hazard, but delivered through the collision callback; the sound test
  // relies on that difference.
  void HitSolidHazard() { runner_->OnCollisionEnter(CollisionWith(TaggedCollider("Forbid"))); }
  int movement() const { return runner_->_character->animator->GetInteger("Movement"); }
  // Counts exact matches at any log level, which lets a test require that something happened once
  // and not merely that it happened.
  size_t LinesEqual(const std::string& text) {
    size_t n = 0;
    for (const auto& line : logs().lines()) n += line.message == text;
    return n;
  }
};

TEST_F(PlayerContacts, AHazardHitKnocksBackHurtsShedsAndPushesAMomentLater) {
  MakeRunner(false);
  GiveBricks(10);
  HitSolidHazard();
  EXPECT_TRUE(runner_->isForbidBack());
  EXPECT_TRUE(runner_->isForbidHurt());
  EXPECT_EQ(runner_->blockCount, 5);
  EXPECT_FALSE(gm().isOver);

  // Heading for (0, 0, 40) from the origin: back along -z and up 8 units per unit back.
  glm::vec3 force = glm::vec3(0, 8, -1) / std::sqrt(65.0f) * 400.0f;
  EXPECT_TRUE(logs().Has(LogLevel::Info, "添加了力 " + engine::VectorText(force)));
  // The push is added 0.05 s later (third frame) and acts in the next fixed step.
  Step(3);
  EXPECT_EQ(runner_->body->velocity(), glm::vec3(0.0f));
  Step();
  glm::vec3 v = runner_->body->velocity();
  // Speed gained in one fixed step is force times 0.02 s for a body of mass 1: 396.9 × 0.02 = 7.94
  // up and 49.6 × 0.02 = 0.99 back.
  EXPECT_NEAR(v.y, force.y * kFrame, 1e-3f);
  EXPECT_NEAR(v.z, force.z * kFrame, 1e-3f);
}

// A sound player with a one-second clip for every effect.
AudioMgr* AddSoundPlayer(engine::Scene& scene) {
  auto* audio = scene.CreateObject("AudioMgr")->AddComponent<AudioMgr>();
  // One separate clip object per effect id keeps audioClips indexable by id and lets a voice be
  // identified by comparing pointers.
  for (int id = 0; id < AudioConst::Count; ++id) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->samples.assign(engine::AudioClip::kSampleRate, 0.1f);
    audio->audioClips.push_back(clip);
  }
  return audio;
}

// The hazard sound plays only for a trap met through its trigger volume, not for a solid one.
TEST_F(PlayerContacts, OnlyATriggerHazardIsHeard) {
  for (bool throughTrigger : {false, true}) {
    SCOPED_TRACE(throughTrigger ? "trigger" : "solid");
    // Each pass gets a fresh scene. The test framework has already run SetUp, so TearDown comes
    // first, and the framework's own closing TearDown then matches the last SetUp.
    TearDown();
    SetUp();
    AudioMgr* audio = AddSoundPlayer(scene());
    MakeRunner(false);
    GiveBricks(10);
    if (throughTrigger) {
      HitTriggerHazard();
    } else {
      HitSolidHazard();
    }
    std::vector<engine::AudioSource*> voices = audio->voices();
    ASSERT_EQ(voices.size(), throughTrigger ? 1u : 0u);
    if (throughTrigger) {
      EXPECT_EQ(voices[0]->clip, audio->audioClips[AudioConst::AudioForbid]);
    }
  }
}

TEST_F(PlayerContacts, ASecondHazardWithinTheHurtStateOnlyVibrates) {
  MakeRunner(false);
  GiveBricks(10);
  gm().isStart = true;
  HitSolidHazard();
  Step(20);  // 0.4 s
  HitTriggerHazard();
  EXPECT_EQ(runner_->blockCount, 5);
  EXPECT_EQ(
      LinesEqual("添加了力 " + engine::VectorText(glm::vec3(0, 8, -1) / std::sqrt(65.0f) * 400.0f)),
      1u);
  Step(6);  // past 0.5 s: hurt no more, a new hit sheds again
  EXPECT_FALSE(runner_->isForbidHurt());
  HitTriggerHazard();
  EXPECT_EQ(runner_->blockCount, 2);  // 3 of 5 shed
}

TEST_F(PlayerContacts, AHitTurnsTheModelRedUntilTheHurtStateEnds) {
  MakeRunner(false);
  engine::GameObject* model = &runner_->_character->gameObject();
  auto* body = model->AddComponent<engine::MeshRenderer>();
  body->SetMaterialColor({0.2f, 0.6f, 0.4f, 1.0f});
  // The renderer has to be registered before Start runs, or its colour would not be captured for
  // restoring.
  runner_->_character->bodyRenders = {body};
  runner_->_character->Start();  // capture the colour just set
  GiveBricks(4);
  gm().isStart = true;
  HitSolidHazard();
  EXPECT_EQ(body->materialColor(), glm::vec4(1, 0, 0, 1));
  Step(24);  // 0.48 s
  EXPECT_EQ(body->materialColor(), glm::vec4(1, 0, 0, 1));
  Step(2);  // 0.52 s
  EXPECT_EQ(body->materialColor(), glm::vec4(0.2f, 0.6f, 0.4f, 1.0f));
}

TEST_F(PlayerContacts, AHazardWithNoBricksLosesTheRunOnce) {
  MakeRunner(false);
  gm().isStart = true;
  // Set beforehand so that the loss can be seen to clear it.
  gm().isWin = true;
  HitTriggerHazard();
  EXPECT_TRUE(gm().isOver);
  EXPECT_FALSE(gm().isWin);
  EXPECT_EQ(movement(), static_cast<int>(CharacterState::Fail));
  EXPECT_EQ(LinesEqual("游戏结束了，玩家中陷阱了，玩家输了"), 1u);
  // The push still comes.
  Step(4);
  EXPECT_GT(runner_->body->velocity().y, 0.0f);
}

TEST_F(PlayerContacts, ThePushOfARunnerWhoseLevelIsReplacedNeverComes) {
  MakeRunner(false);
  GiveBricks(4);
  HitSolidHazard();
  // Destroyed before the 0.05 s delay is over, so the push is still pending. The runner goes with
  // the level, so runner_ must not be used from here on.
  scene().Destroy(level());
  Step(10);
  EXPECT_FALSE(gm().player);
  EXPECT_EQ(scene().tweens().activeCount(), 0u);
  EXPECT_EQ(logs().Count(LogLevel::Error), 0u);
}

TEST_F(PlayerContacts, KnockBackEndsByTimeOrByAPressWithBricksAfterTheHurtState) {
  MakeRunner(false);
  GiveBricks(10);
  gm().isStart = true;
  HitSolidHazard();
  // A press during the hurt state does nothing.
  Step(10);
  Hold(true);
  Step();
  Hold(false);
  Step();
  EXPECT_TRUE(runner_->isForbidBack());
  // After it, a press ends the knock-back and cancels the upward speed only.
  Step(20);
  ASSERT_FALSE(runner_->isForbidHurt());
  runner_->body->SetVelocity({1, 3, -2});
  Hold(true);
  Step();
  EXPECT_FALSE(runner_->isForbidBack());
  glm::vec3 v = runner_->body->velocity();
  EXPECT_NEAR(v.x, 1.0f, 1e-4f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
  EXPECT_NEAR(v.z, -2.0f, 1e-4f);
}

// Counted from the hit, 74 frames are 1.48 s and 76 are 1.52 s, which brackets the 1.5 s limit.
TEST_F(PlayerContacts, KnockBackEndsAfterOneAndAHalfSecondsWithoutAPress) {
  MakeRunner(false);
  GiveBricks(10);
  gm().isStart = true;
  HitSolidHazard();
  Step(74);  // 1.48 s: still pushed back, no movement of its own
  EXPECT_TRUE(runner_->isForbidBack());
  Step(2);
  EXPECT_FALSE(runner_->isForbidBack());
}

TEST_F(PlayerContacts, LandingOnRoadEndsAKnockBackAndOtherGroundDoesNot) {
  MakeRunner(false);
  GiveBricks(4);
  // No frame passes between these calls, so the end of the knock-back can come from the road
  // contact alone and not from its timer.
  HitSolidHazard();
  runner_->OnCollisionEnter(CollisionWith(TaggedCollider("Untagged")));
  EXPECT_TRUE(runner_->isForbidBack());
  runner_->OnCollisionEnter(CollisionWith(TaggedCollider("Road")));
  EXPECT_FALSE(runner_->isForbidBack());
  EXPECT_TRUE(logs().Has(LogLevel::Warning, "后退的时候撞到路了。。。。"));
  EXPECT_TRUE(runner_->isForbidHurt());  // the hurt state runs on
}

TEST_F(PlayerContacts, ABrickPickupScoresAndStacks) {
  MakeRunner(false);
  engine::GameObject* brick = MakeBrick({0, 0.5f, 3});
  runner_->OnTriggerEnter(*brick->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(runner_->score, 1);
  EXPECT_EQ(runner_->blockCount, 1);
  EXPECT_EQ(brick->parent(), runner_->_character->Basket.get());
  EXPECT_EQ(vibrations(), 1u);
}

// The brick and coin pickups each vibrate once in the neighbouring tests; here the same contacts
// and a hit must leave the counter at 0.
TEST_F(PlayerContacts, WithVibrationOffPickupsAndHitsAreNotFelt) {
  GameSaveData::SettingSaver::SetVibrateOpen(false);
  MakeRunner(false);
  runner_->OnTriggerEnter(*MakeBrick()->GetComponent<engine::BoxCollider>());
  runner_->OnTriggerEnter(*TaggedCollider("Coin", {}, true));
  HitSolidHazard();
  EXPECT_EQ(runner_->blockCount, 0);  // shed by the hit
  EXPECT_EQ(vibrations(), 0u);
}

TEST_F(PlayerContacts, ACoinAddsTheCoinLevelAtOnce) {
  PlayerSaver::SetCoinLevel(3);
  PlayerSaver::SetCoin(10);
  MakeRunner(false);
  engine::Collider* coin = TaggedCollider("Coin", {0, 1, 5}, true);
  // A Ref turns false when its object is destroyed, so it can be tested after the frame in which
  // the coin goes; the raw collider pointer could not.
  engine::Ref<engine::GameObject> coinObject(&coin->gameObject());
  runner_->OnTriggerEnter(*coin);
  EXPECT_EQ(PlayerSaver::GetCoin(), 13);
  EXPECT_EQ(vibrations(), 1u);
  Step();
  EXPECT_FALSE(coinObject);
}

TEST_F(PlayerContacts, ACoinFliesFromWhereTheCameraSeesIt) {
  engine::GameObject* eye = scene().CreateObject("MainCamera");
  eye->SetTag("MainCamera");
  eye->transform().SetPosition({0, 7, -6});
  eye->transform().SetEulerAngles({35, 0, 0});
  engine::Camera* camera = eye->AddComponent<engine::Camera>();
  engine::GameObject* canvas = scene().CreateObject("Canvas");
  gm().coinPfb = engine::Resources::LoadTemplate("Effects/TestCoin");
  MakeRunner(false);
  engine::Collider* coin = TaggedCollider("Coin", {0.5f, 1, 5}, true);
  runner_->OnTriggerEnter(*coin);
  ASSERT_EQ(canvas->childCount(), 1u);
  engine::GameObject* flying = canvas->child(0);
  glm::vec3 screen = camera->WorldToScreenPoint({0.5f, 1, 5});
  // No frame has passed since the touch, so the flying coin is still at its starting point, which
  // must be the world position projected to screen coordinates.
  EXPECT_NEAR(glm::length(flying->transform().position() - screen), 0.0f, 1e-3f);
  EXPECT_GT(screen.x, 540.0f);  // right of the middle, as the coin is
}

TEST_F(PlayerContacts, ABouncePadThrowsTheRunnerUpWithItsForce) {
  MakeRunner(false);
  engine::GameObject* pad = scene().CreateObject("Pad", level());
  auto* trampoline = pad->AddComponent<Trampoline>();
  trampoline->elasticForce = 300.0f;
  auto* animator = pad->AddComponent<engine::Animator>();
  animator->SetController(BoolController("Bounce"));
  trampoline->animator = animator;
  engine::BoxCollider* top = TaggedCollider("Trampoline");
  // The tagged collider sits on a child while Trampoline is on the pad, so the contact has to find
  // the component through the parent.
  top->gameObject().SetParent(pad);
  runner_->OnCollisionEnter(CollisionWith(top));
  EXPECT_TRUE(animator->GetBool("Bounce"));
  Step();
  // 300 × 0.02 s gives 6 units per second for a body of mass 1.
  EXPECT_NEAR(runner_->body->velocity().y, 300.0f * kFrame, 1e-3f);
}

class PlayerFinish : public PlayerContacts {
 protected:
  void SetUp() override {
    PlayerContacts::SetUp();
    // Course along +z to (0, 0, 40); three layers standing at heights 3, 6 and 9.
    engine::GameObject* chestObject = scene().CreateObject("Chest", level());
    chest_ = chestObject->AddComponent<Chest>();
    auto* animator = chestObject->AddComponent<engine::Animator>();
    animator->SetController(BoolController("Open"));
    chest_->animator = animator;
    gm().chest = chest_;
    gm().winSaHua = engine::Resources::LoadTemplate("Effects/TestWin");
    MakeRunner(false);
    gm().isStart = true;
    gm().isWin = true;
  }
  // This collider belongs to no EndLayer, so the layer paid is worked out from the runner's
  // height.
  void TouchEnd() { runner_->OnCollisionEnter(CollisionWith(TaggedCollider("End"))); }
  bool chestOpen() const { return chest_->animator->GetBool("Open"); }
  engine::GameObject* Celebration() {
    for (const auto& child : level()->children())
      if (child->name() == "TestWin") return child.get();
    return nullptr;
  }
  Chest* chest_ = nullptr;
};

TEST_F(PlayerFinish, OnTheTopLayerTheChestOpensWithTheTurnAndTheVictoryFollows) {
  runner_->transform().SetPosition({0, 8.9f, 45});
  TouchEnd();
  EXPECT_TRUE(gm().isOver);
  EXPECT_TRUE(gm().isWin);
  EXPECT_EQ(gm().runFlower, 3);
  EXPECT_EQ(PlayerSaver::GetLevelId(), 2);
  // The log counts layers from 0 and runFlower from 1, so the top of three reads 2 here and 3
  // there. The feet at 8.9 are just under the standing height of 9 and still count.
  EXPECT_TRUE(logs().Has(LogLevel::Info, "Run End Layer:2 (0.00, 8.90, 45.00)"));
  EXPECT_EQ(movement(), static_cast<int>(CharacterState::Run));

  // To (0, 9, 47.5): 2.502 units at twice the running speed, 0.2085 s.
  Step(10);
  // 10 frames are 0.20 s, just short of the 0.2085 s run; the eleventh, at 0.22 s, completes it.
  EXPECT_FALSE(chestOpen());
  Step(1);
  EXPECT_TRUE(chestOpen());
  glm::vec3 stand = runner_->transform().position();
  EXPECT_NEAR(glm::length(stand - glm::vec3(0, 9, 47.5f)), 0.0f, 1e-4f);
  EXPECT_EQ(Celebration(), nullptr);
  Step(15);  // the turn takes 0.3 s
  EXPECT_NEAR(runner_->_character->transform().eulerAngles().y, 180.0f, 1e-2f);
  EXPECT_EQ(movement(), static_cast<int>(CharacterState::Victory));
  engine::GameObject* effect = Celebration();
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(effect->transform().position().y, stand.y + 8.0f, 1e-3f);
}

TEST_F(PlayerFinish, OnALowerLayerTheChestStaysShut) {
  runner_->transform().SetPosition({0, 5.9f, 45});
  TouchEnd();
  EXPECT_EQ(gm().runFlower, 2);
  // 1.2 s leaves time for the run to the stand and the 0.3 s turn, so a chest still shut is not
  // merely late.
  Step(60);
  EXPECT_FALSE(chestOpen());
  EXPECT_EQ(movement(), static_cast<int>(CharacterState::Victory));
}

TEST_F(PlayerFinish, BelowEveryLayerTheRunGoesOn) {
  runner_->transform().SetPosition({0, 2.0f, 45});
  GiveBricks(3);
  TouchEnd();
  EXPECT_FALSE(gm().isOver) << "with bricks";
  while (runner_->blockCount > 0) runner_->DoPlatformHurt();
  TouchEnd();
  EXPECT_FALSE(gm().isOver) << "without bricks: the step's own rule ends such a run";
  EXPECT_EQ(PlayerSaver::GetLevelId(), 1);
  EXPECT_TRUE(logs().Has(LogLevel::Info, "碰到终点了。。。"));
}

TEST_F(PlayerFinish, ARunnerSunkIntoATreadIsPaidThatLayer) {
  // Come down fast at a low frame rate, the feet are still inside the top tread (standing
  // height 9) when the contact begins; they are on that layer, not the one below.
  engine::GameObject* top = scene().CreateObject("Layer3", level());
  // Layer 3 is given on the tread's parent; the log still counts it from 0, as 2. The feet are
  // 0.36 below the standing height of 9, against 0.1 in the top-layer test.
  top->AddComponent<EndLayer>()->layer = 3;
  engine::BoxCollider* tread = TaggedCollider("End");
  tread->gameObject().SetParent(top, false);
  runner_->transform().SetPosition({0, 8.64f, 47.5f});
  runner_->OnCollisionEnter(CollisionWith(tread));
  EXPECT_TRUE(gm().isOver);
  EXPECT_EQ(gm().runFlower, 3);
  EXPECT_TRUE(logs().Has(LogLevel::Info, "Run End Layer:2 (0.00, 8.64, 47.50)"));
}

TEST_F(PlayerFinish, RunningOntoALayerWinsARunWhoseWinWasCleared) {
  // As after a loss past the last course point and a resume: the point's win is gone.
  gm().isWin = false;
  // Between heights 3 and 6, so the runner is on the first layer, which is enough to set the win
  // again and raise the level from 1 to 2.
  runner_->transform().SetPosition({0, 3.5f, 45});
  TouchEnd();
  EXPECT_TRUE(gm().isOver);
  EXPECT_TRUE(gm().isWin);
  EXPECT_EQ(PlayerSaver::GetLevelId(), 2);
}

TEST_F(PlayerFinish, TheLevelNumberIsRaisedOnceEvenWhenTheLevelGoesBeforeTheCelebration) {
  runner_->transform().SetPosition({0, 3.5f, 45});
  TouchEnd();
  // The second contact is logged again but must not raise the level a second time.
  TouchEnd();
  EXPECT_EQ(PlayerSaver::GetLevelId(), 2);
  EXPECT_EQ(LinesEqual("碰到终点了。。。"), 2u);
  // The level goes before any frame of the run to the stand, so the follow-up is still pending;
  // its tweens must end without touching the saved level.
  scene().Destroy(level());
  Step(60);
  EXPECT_EQ(PlayerSaver::GetLevelId(), 2);
  EXPECT_EQ(scene().tweens().activeCount(), 0u);
}

}  // namespace
}  // namespace brick::runner_test
