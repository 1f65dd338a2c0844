// A small level for the runner's tests: a scene with the game manager, a level root with a course
// built from points, the runner made the way its template makes it, and templates for the
// character, road piece and brick pile in a temporary assets folder.
#pragma once

#include "data/player_saver.h"
#include "game/feedback_mgr.h"
#include "game/game_mgr.h"
#include "game/level_config.h"
#include "player/character.h"
#include "player/player.h"
#include "services/audio_mgr.h"
#include "services/ui_mgr.h"

#include "data/fresh_save.h"
#include "platform/resources/test_components.h"

#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "platform/sdk/recording_native_bridge.h"

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace brick::runner_test {

// The runner's shape and tuning as assets/Player/Runner.json sets them (the test road piece
// copies assets/Pieces/RoadPiece.json), and the main scene's road time.
inline constexpr float kRunnerRadius = 0.35f;
inline constexpr float kRunnerHeight = 1.2f;
inline constexpr float kMoveSpeed = 6.0f;
inline constexpr float kBlockDeltaTime = 0.08f;
inline constexpr float kRoadTime = 2.0f;

inline constexpr float kFrame = engine::PhysicsWorld::kFixedStep;

class RunnerFixture : public FreshSave {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::Scene& scene() { return *scene_; }
  GameMgr& gm() { return *gm_; }
  // The scene's sound player: one silent clip per effect id.
  AudioMgr& audio() { return *audio_; }
  engine::GameObject* level() { return gm_->levelObj.get(); }
  engine::CaptureSink& logs() { return log_->sink(); }
  // Vibrations asked of the phone so far.
  size_t vibrations() const { return bridge_->vibrations().size(); }
  // The strength of each vibration so far, in order.
  std::vector<int32_t> vibrationAmplitudes() const;

  // Course points in world space; headings and length as the level build works them out, and a
  // finish tower of `endFlower` layers beyond the last point.
  void BuildCourse(const std::vector<glm::vec3>& points, int endFlower = 3);
  // A static box of the level, top at `top`, centred on x and z.
  engine::GameObject* Ground(const glm::vec3& center, const glm::vec3& size,
                             const std::string& tag = "Untagged");
  // The runner at course point 0, heading for point 1, started (skin shown) by one frame.
  Player* MakeRunner(bool gravity = true);
  // Switches to the game's own runner template (for MakeRunner) and road piece, from the assets
  // folder; the character still comes from the test folder.
  void UseContent();
  // A loose brick: mesh, renderer and trigger box, tagged "Block".
  engine::GameObject* MakeBrick(const glm::vec3& at = glm::vec3(0.0f));
  void GiveBricks(int n);
  // A scene object carrying a collider of the given tag, for calling contact handlers directly.
  engine::BoxCollider* TaggedCollider(const std::string& tag, const glm::vec3& at = {},
                                      bool trigger = false);
  engine::Collision CollisionWith(engine::Collider* other, const glm::vec3& point = {});

  void Hold(bool held) { scene_->input().SetPointer(held, {540.0f, 960.0f}); }
  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) scene_->Step(dt);
  }
  // Frames run until `done` holds or `limit` frames have gone; the number run.
  template <class Done>
  int StepUntil(Done done, int limit, float dt = kFrame) {
    int n = 0;
    while (n < limit && !done()) {
      scene_->Step(dt);
      ++n;
    }
    return n;
  }

  Player* runner_ = nullptr;

 private:
  engine::TemplateRef runnerTemplate_;
  std::shared_ptr<engine::RecordingNativeBridge> bridge_;
  std::optional<engine::testing::TempAssets> assets_;
  std::unique_ptr<engine::ScopedLogCapture> log_;
  std::unique_ptr<engine::Scene> scene_;
  GameMgr* gm_ = nullptr;
  AudioMgr* audio_ = nullptr;
  FeedbackMgr* feedback_ = nullptr;
};

}  // namespace brick::runner_test
