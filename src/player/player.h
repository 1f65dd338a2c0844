// The runner.
//
// Contract: from the start tap (GameMgr::isStart) until the run is over (GameMgr::isOver) the
// runner moves itself once per frame along the course, from one course point to the next and
// then, past the last one, towards the finish point above the finish tower. The movement step
// SETS the node's world position (its own displacement, clamped to the current segment); the
// dynamic rigid body adds physics on top: gravity, the hazard push, the bounce pad. While the
// pointer is held and bricks are carried the step climbs, and the laying that follows each
// step puts one brick at a time under the feet as road. Contacts with pickups, hazards and the
// finish arrive from physics after each fixed step, also before the start and after the end.
// A run that can no longer go on (no bricks, on the ground, no headway for 2 s) is lost by the
// step itself, wherever the runner stands. The step moves from the frame after the start tap,
// and takes no input while an advertisement covers the game.
//
// Everything delayed that the runner starts (the hazard push, the move onto the finish layer
// and its celebration, the decay of each road piece) is a tween sequence owned by the runner's
// object or by the road piece, so none of it touches a level that has been replaced.
//
// Units: world units, seconds, degrees. Course points come from GameMgr::levelConfig->paths,
// their headings from GameMgr::pathAngles.
#pragma once

#include "game/runner.h"
#include "platform/scene/ref.h"
#include "player/character_state.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class Collider;
class Rigidbody;
class CapsuleCollider;
}  // namespace engine

namespace brick {

class Character;
class GameMgr;

class Player : public Runner {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<Player>& f);

  // The runner in play, or null when the level has none.
  static Player* InPlay(const GameMgr& gm);

  // Set in the runner template, beside the camera's points (see Runner).
  engine::Ref<engine::Rigidbody> body;  // the runner's dynamic rigid body
  float moveSpeed = 6.0f;               // world units per second
  float blockDeltaTime = 0.08f;         // least seconds between two laid bricks

  // The model of the current skin, a child of the runner.
  engine::Ref<Character> _character;

  // Shows the current skin and takes the capsule collider.
  void Start() override;
  // The per-frame orchestration: heading, hurt timer, knock-back or movement and laying, and
  // the running or falling animation.
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // One movement step along the current segment, with the arrival, fall and progress tests.
  void UpdateMove();
  // The loss of a run that can no longer go on: no bricks, on the ground, and no headway along
  // the course for kStallSeconds, at the tower's foot or mid-course alike. A runner in
  // knock-back or in the hurt state, in the air, or carrying bricks is never stalled.
  void CheckHeadway(GameMgr& gm);
  // The knock-back timer; a press with bricks ends it once the hurt state is over.
  void UpdateForbidBack();
  // True (logged) when the runner is more than 1.5 above the finish point and sees it more
  // than 30 degrees below the horizontal.
  bool CheckHighFar();
  // Whether a capsule the shape of the runner's, reaching 0.1 below `p`, touches anything but
  // the runner and shed bricks. `raidus` > 0 tests four points that far around `p`.
  bool IsOnGround(const glm::vec3& p, float raidus);

  // Puts `block` on top of the stack in the character's basket, without its colliders and
  // rigid body.
  void AddBlock(engine::GameObject* block) override;
  // Lays the top brick as a road piece while the pointer is held, at most one per frame and
  // at least blockDeltaTime apart.
  void UpdateBlock();

  // A hazard's damage: the red flash, then the loss of the run with no bricks or shedding.
  void DoForbidHurt();
  // A trap platform broken from below: shedding only.
  void DoPlatformHurt();
  // Moves the runner onto the finish layer it has reached and plays the finish; false when it
  // has reached no layer. A runner on the tread of the layer it touched (`touchedLayer`, from 0)
  // is credited with that layer even while physics still lifts its feet out of the tread.
  bool RunToEnd(int touchedLayer = -1);
  // The run is won: saves the level, the payout and the score gained since the last result
  // screen together, in this frame, so that a quit before the result screen loses nothing.
  void SaveWin(GameMgr& gm);

  // Replaces the shown model by the one of skin id `skin` (0 to 23).
  void ShowSkin(int skin);
  void ShowAnimator(CharacterState state);
  void ShowRunning() override { ShowAnimator(CharacterState::Run); }

  // Read-only views of the run state, for the camera and tests.
  bool isForbidBack() const { return _forbidBack; }
  bool isForbidHurt() const { return _forbidHurt; }
  bool isWinAccel() const { return _winAccel; }
  bool isWinHightFarEnd() const { return _winHightFarEnd; }
  // Seconds the runner has stood with no bricks and no headway.
  float stalledTime() const { return _stallTime; }
  // Carried bricks, bottom first.
  const std::vector<engine::Ref<engine::GameObject>>& blocks() const { return _blocks; }

 private:
  // Course geometry of the level in play.
  int CoursePointCount(const GameMgr& gm) const;
  glm::vec3 CoursePoint(const GameMgr& gm, int index) const;
  // The point being run to: course point curPathIndex, or the finish point past the last one.
  glm::vec3 CurrentTarget(const GameMgr& gm) const;
  void FaceSegment(const GameMgr& gm);
  void UpdateHurtTimer();
  void Arrive(GameMgr& gm, const glm::vec3& target);
  void CheckFall(GameMgr& gm);
  void LoseRun(GameMgr& gm);

  void LayTopBrick(GameMgr& gm);
  void ShedBricks();
  engine::GameObject* PopBlock();

  // This frame's pointer as the run sees it: nothing while an advertisement covers the game, and
  // a press that began under one (on its close button) not until the finger is lifted.
  void SampleRunInput();

  void PickUpBrick(engine::GameObject& brick);
  void PickUpCoin(engine::GameObject& coin);
  void HitHazard(bool throughTrigger);
  void Bounce(engine::GameObject& pad);
  void ReachEnd(const engine::Collider& end);
  void PlayFinish(int layer, float moveTime);
  void TurnRoundAtFinish(int layer);
  void CelebrateFinish();

  // Hands the flying copy of a picked-up coin to the HUD.
  void ShowCoinFlyIn(engine::GameObject* coin, int addCoin);

  bool _held = false;
  bool _pressed = false;
  bool _pressForAd = false;
  int _headwayPoint = 0;
  float _headwayDistance = 0.0f;
  float _stallTime = 0.0f;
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
