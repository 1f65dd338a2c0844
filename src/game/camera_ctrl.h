// The follow camera: keeps the main camera on the runner's camera point.
//
// Four modes, chosen by flags: follow (an eased chase of the camera point's position), turn (a
// timed blend to the camera point's new rotation after the runner turns at a course point), win
// (a one-second rotation tween to the runner's win point) and store close-up (a timed move away
// from the camera point while the store is open). It works late in each frame, after every
// per-frame update, so it sees the runner's final position for the frame.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec3.hpp>

namespace brick {

class GameMgr;

class CameraCtrl : public engine::Component {
 public:
  // The controller on the scene's main camera; null when there is none.
  static CameraCtrl* Main(engine::Scene& scene);

  // Adopts the game manager of a new level and snaps to its runner.
  void SetGameMgr(GameMgr* gameMgr);
  // The runner turned at a course point.
  void StartRound();
  // The runner reached its finish layer.
  void StartWin();
  // The store opened / closed.
  void MoveStoreNear();
  void MoveStoreAway();

  void LateUpdate() override;

 private:
  engine::Ref<GameMgr> _gameMgr;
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
};

}  // namespace brick
