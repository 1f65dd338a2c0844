// The follow camera: keeps the main camera on the runner's camera point.
//
// Four modes, chosen by flags: follow (an eased chase of the camera point's position), turn (a
// timed blend to the camera point's new rotation after the runner turns at a course point), win
// (a one-second rotation tween to the runner's win point) and store close-up (a timed move away
// from the camera point while the store is open). It works late in each frame, after every
// per-frame update, so it sees the runner's final position for the frame.
//
// Contract: the controller writes the world position and rotation of its own node only. Outside
// a turn it never sets the rotation, so the win tween owns it from StartWin on. When the run is
// lost (over and not won at the win rotation) the camera stays where the run ended. Rates count
// the engine's frame time, so the same frame times give the same camera path.
//
// A shake (on a hazard hit) is an offset laid over that path: taken off before each step and put
// back after it, so the follow never chases it and runs exactly as it would without it.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec3.hpp>

#include <functional>

namespace engine {
class Scene;
}  // namespace engine

namespace brick {

class GameMgr;

class CameraCtrl : public engine::Component {
 public:
  // What the camera reads of the level in play, each time it needs it.
  struct Target {
    engine::Transform* cameraPoint = nullptr;  // null: no runner (none yet, or destroyed)
    engine::Transform* winPoint = nullptr;
    bool isOver = false;  // the run has ended
    bool isWin = false;   // the runner reached the last course point
  };
  // Reads the target afresh; the pointers it returns are valid during the current call.
  using TargetSource = std::function<Target()>;

  // The controller on the scene's main camera; null when there is none. Valid during the call.
  static CameraCtrl* Main(engine::Scene& scene);

  // Adopts the game manager of a new level and snaps to its runner: the camera takes the camera
  // point's position and rotation, the turn and win state is cleared and a tween left on the
  // camera node (a win rotation of the previous level) is killed without completing. The store
  // close-up is left as it is. A null manager is logged and ignored.
  void SetGameMgr(GameMgr* gameMgr);
  // The same adoption for a target that does not come from a game manager (tests, tools).
  void SetTargetSource(TargetSource source);

  // The runner has just turned at a course point: blend to the camera point's new rotation over
  // about 0.83 s, each axis the short way, while the position catches up with the point.
  void StartRound();
  // The runner stands on its finish layer: turn to the win point's rotation in 1 s, the short
  // way, and keep following the camera point although the run is over.
  void StartWin();
  // The store opened: move from the camera point by (-0.91, -3.2, 0) in world axes over about
  // 0.67 s, then hold there.
  void MoveStoreNear();
  // The store closed: from the next frame the follow eases the camera back to the camera point.
  void MoveStoreAway();
  // Shakes the camera for `seconds`, at most `amplitude` world units across the view, fading
  // out. A shake started during another replaces it.
  void Shake(float seconds, float amplitude);
  // The offset the shake adds this frame; zero when still.
  const glm::vec3& shakeOffset() const { return _shakeOffset; }

  // The first level may be built before this controller is awake (the scene does not fix the
  // order): then it adopts the game manager of that level here.
  void Start() override;
  void LateUpdate() override;

 private:
  Target ReadTarget() const;
  void Adopt();
  void StepTurn(const glm::vec3& point, float dt);
  void StepStoreMove(float dt);
  void StepFollow();
  void StepShake(float dt);

  engine::Ref<GameMgr> _gameMgr;
  TargetSource _targetSource;  // replaces _gameMgr when set
  glm::vec3 _fromPosition{0.0f};
  glm::vec3 _toPosition{0.0f};
  bool _isRotate = false;
  bool _isRotateLerpMove = false;
  glm::vec3 _rotateFromAngles{0.0f};
  glm::vec3 _rotateFromPosition{0.0f};
  glm::vec3 _rotateToAngles{0.0f};
  float _rotateTime = 0.0f;
  bool _isWinOverRotate = false;
  bool _isStoreMove = false;
  bool _moveStorNear = false;
  float _moveTime = 0.0f;
  float _shakeSeconds = 0.0f;
  float _shakeAmplitude = 0.0f;
  float _shakeTime = 0.0f;
  glm::vec3 _shakeOffset{0.0f};
};

}  // namespace brick
