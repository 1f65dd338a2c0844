#include "game/camera_ctrl.h"

#include "game/game_mgr.h"
#include "game/runner.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace brick {

namespace {

constexpr float kFollowRate = 5.0f;  // share of the gap closed per second while following
constexpr float kTurnRate = 1.2f;    // turn progress per second: a turn takes about 0.83 s
constexpr float kStoreRate = 1.5f;   // close-up progress per second: about 0.67 s
constexpr float kTurnSnapDistance = 0.2f;
constexpr float kWinTurnSeconds = 1.0f;
constexpr glm::vec3 kStoreOffset{-0.91f, -3.2f,
                                 0.0f};  // world axes: left and down, beside the runner

// a + (b - a) * t with t clamped to 0..1. A full step returns b itself: the formula can miss it
// by a rounding step, and a long frame must land the camera exactly on its point.
glm::vec3 Blend(const glm::vec3& a, const glm::vec3& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t >= 1.0f) return b;
  glm::vec3 step = b - a;
  step *= t;
  return a + step;
}

// Unwraps one axis so that a blend from `from` to `to` goes the short way.
void UnwrapAxis(float& from, float& to) {
  if (to <= 180.0f && from >= 180.0f)
    from -= 360.0f;
  else if (to >= 180.0f && from <= 180.0f)
    to -= 360.0f;
}

}  // namespace

CameraCtrl* CameraCtrl::Main(engine::Scene& scene) {
  engine::Camera* camera = engine::Camera::Main(scene);
  return camera ? camera->gameObject().GetComponent<CameraCtrl>() : nullptr;
}

void CameraCtrl::SetGameMgr(GameMgr* gameMgr) {
  if (!gameMgr) {
    engine::log::Error("CameraCtrl.SetGameMgr: no game manager");
    return;
  }
  _gameMgr = gameMgr;
  _targetSource = nullptr;
  Adopt();
}

void CameraCtrl::Start() {
  if (_gameMgr || _targetSource) return;
  GameMgr* gameMgr = GameMgr::Instance();
  if (gameMgr && gameMgr->player) SetGameMgr(gameMgr);
}

void CameraCtrl::SetTargetSource(TargetSource source) {
  if (!source) {
    engine::log::Error("CameraCtrl.SetTargetSource: empty source");
    return;
  }
  _gameMgr = nullptr;
  _targetSource = std::move(source);
  Adopt();
}

CameraCtrl::Target CameraCtrl::ReadTarget() const {
  if (_targetSource) return _targetSource();
  Target target;
  GameMgr* gameMgr = _gameMgr.get();
  if (!gameMgr) return target;
  target.isOver = gameMgr->isOver;
  target.isWin = gameMgr->isWin;
  if (Runner* player = gameMgr->player.get()) {
    if (engine::GameObject* point = player->cameraPoint.get())
      target.cameraPoint = &point->transform();
    if (engine::GameObject* point = player->winPoint.get()) target.winPoint = &point->transform();
  }
  return target;
}

void CameraCtrl::Adopt() {
  engine::Transform& camera = transform();
  if (engine::Transform* point = ReadTarget().cameraPoint)
    camera.SetPositionAndRotation(point->position(), point->rotation());
  _isRotate = false;
  _isRotateLerpMove = false;
  _isWinOverRotate = false;
  _rotateFromAngles = camera.eulerAngles();
  _rotateFromPosition = camera.position();
  _rotateTime = 0.0f;
  scene().tweens().KillTweensOf(&gameObject());
}

void CameraCtrl::StartRound() {
  engine::Transform* point = ReadTarget().cameraPoint;
  if (!point) {
    engine::log::Error("CameraCtrl.StartRound: no runner to follow");
    return;
  }
  engine::Transform& camera = transform();
  _isRotate = true;
  _isRotateLerpMove = true;
  glm::vec3 from = camera.eulerAngles();
  glm::vec3 to = point->eulerAngles();
  _rotateFromPosition = camera.position();
  _rotateTime = 0.0f;
  for (int axis = 0; axis < 3; ++axis) UnwrapAxis(from[axis], to[axis]);
  _rotateFromAngles = from;
  _rotateToAngles = to;
  engine::log::Info("Camera Round TO:", _rotateToAngles, " FROM:", _rotateFromAngles);
}

void CameraCtrl::StartWin() {
  _isWinOverRotate = true;
  engine::Transform* winPoint = ReadTarget().winPoint;
  if (!winPoint) {
    engine::log::Error("CameraCtrl.StartWin: the runner has no win point");
    return;
  }
  scene().tweens().RotateTo(&gameObject(), winPoint->eulerAngles(), kWinTurnSeconds);
}

void CameraCtrl::MoveStoreNear() {
  engine::Transform* point = ReadTarget().cameraPoint;
  if (!point) {
    engine::log::Error("CameraCtrl.MoveStoreNear: no runner to move beside");
    return;
  }
  _isStoreMove = true;
  _fromPosition = point->position();
  _toPosition = _fromPosition + kStoreOffset;
  _moveStorNear = true;
  _moveTime = 0.0f;
}

void CameraCtrl::MoveStoreAway() {
  _isStoreMove = false;
}

void CameraCtrl::Shake(float seconds, float amplitude) {
  _shakeSeconds = std::max(seconds, 0.0f);
  _shakeAmplitude = std::max(amplitude, 0.0f);
  _shakeTime = 0.0f;
}

void CameraCtrl::LateUpdate() {
  engine::Transform& camera = transform();
  camera.SetPosition(camera.position() - _shakeOffset);
  _shakeOffset = glm::vec3(0.0f);
  StepFollow();
  StepShake(scene().time().deltaTime());
}

void CameraCtrl::StepShake(float dt) {
  if (_shakeTime >= _shakeSeconds) return;
  _shakeTime += dt;
  float left = 1.0f - std::min(_shakeTime / _shakeSeconds, 1.0f);
  if (left <= 0.0f) return;
  // Two unrelated frequencies across and up the view; the size fades out with the time left.
  constexpr float kAcross = 2.0f * 3.14159265f * 23.0f;
  constexpr float kUp = 2.0f * 3.14159265f * 17.0f;
  float size = _shakeAmplitude * left;
  glm::vec3 local{size * std::sin(kAcross * _shakeTime), size * std::sin(kUp * _shakeTime + 1.0f),
                  0.0f};
  engine::Transform& camera = transform();
  _shakeOffset = camera.rotation() * local;
  camera.SetPosition(camera.position() + _shakeOffset);
}

void CameraCtrl::StepFollow() {
  Target target = ReadTarget();
  if (!target.cameraPoint) return;
  // A lost run freezes the camera where it ended; only the win rotation keeps it working.
  if (target.isOver && !(target.isWin && _isWinOverRotate)) return;
  float dt = scene().time().deltaTime();
  glm::vec3 point = target.cameraPoint->position();
  if (_isRotate) {
    StepTurn(point, dt);
  } else if (!_isStoreMove) {
    engine::Transform& camera = transform();
    camera.SetPosition(Blend(camera.position(), point, kFollowRate * dt));
  } else if (_moveStorNear) {
    StepStoreMove(dt);
  }
}

void CameraCtrl::StepTurn(const glm::vec3& point, float dt) {
  engine::Transform& camera = transform();
  camera.SetEulerAngles(Blend(_rotateFromAngles, _rotateToAngles, _rotateTime));
  if (!_isRotateLerpMove) {
    camera.SetPosition(point);
  } else if (glm::distance(camera.position(), point) < kTurnSnapDistance) {
    // Already close: stick to the point instead of blending back from where the turn began.
    _isRotateLerpMove = false;
    camera.SetPosition(point);
  } else {
    camera.SetPosition(Blend(_rotateFromPosition, point, _rotateTime));
  }
  _rotateTime += kTurnRate * dt;
  if (_rotateTime >= 1.0f) _isRotate = false;
}

void CameraCtrl::StepStoreMove(float dt) {
  transform().SetPosition(Blend(_fromPosition, _toPosition, _moveTime));
  _moveTime = std::min(_moveTime + kStoreRate * dt, 1.0f);
  if (_moveTime == 1.0f) _moveStorNear = false;
}

}  // namespace brick
