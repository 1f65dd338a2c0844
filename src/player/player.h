// The runner.
//
// Contract: from the start tap until the run is over the runner moves itself once per frame
// along the course. The movement step SETS the node's world position (its own displacement,
// clamped to the current segment); the dynamic rigid body adds physics on top (gravity, the
// hazard push, the bounce pad). Laying bricks as road follows each movement step. Contacts
// with pickups, hazards and the finish arrive from physics after each fixed step.
#pragma once

#include "player/character_state.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class Rigidbody;
class CapsuleCollider;
}  // namespace engine

namespace brick {

class Character;

class Player : public engine::Component {
 public:
  // Set in the runner template.
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<engine::GameObject> cameraPoint;
  engine::Ref<engine::GameObject> winPoint;
  float moveSpeed = 6.0f;         // world units per second
  float blockDeltaTime = 0.08f;   // least seconds between two laid bricks

  // Run state.
  int curPathIndex = 0;  // course point being run to
  int blockCount = 0;    // bricks carried; always the length of _blocks
  int score = 0;         // bricks picked up in this run

  engine::Ref<Character> _character;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  void UpdateMove();
  void UpdateForbidBack();
  bool CheckHighFar();
  bool IsOnGround(const glm::vec3& p, float raidus);

  void AddBlock(engine::GameObject* block);
  void UpdateBlock();

  void DoForbidHurt();
  void DoPlatformHurt();
  bool RunToEnd();

  void ShowSkin(int skin);
  void ShowAnimator(CharacterState state);

 private:
  bool _forbidBack = false;
  float _forbidBackTimeCount = 0.0f;
  bool _forbidHurt = false;
  float _forbidHurtTimeCount = 0.0f;
  bool _winAccel = false;
  bool _winHightFarEnd = false;
  float _accelTime = 0.0f;
  float _accelSpeed = 2.0f;
  float _lastBlockTime = 99999.0f;
  float _lastDisDelta = 99999.0f;
  std::vector<engine::Ref<engine::GameObject>> _blocks;
  engine::Ref<engine::CapsuleCollider> _capsuleCollider;
  float _capsuleRadius = 0.0f;
  float _overLapCapsuleOffset = 0.1f;
};

}  // namespace brick
