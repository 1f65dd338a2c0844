/*
 * Runs the player along the level's course, a list of points followed by a finish position. Each
 * frame Update samples the input, turns the runner to its segment, advances the hurt timer and
 * checks for a stall; then either a knock-back plays out or the runner moves and handles its
 * bricks. curPathIndex names the point being run to, and Arrive advances it. Reaching the last
 * course point marks the run as won, yet the runner keeps going towards the finish, and a fall
 * there still loses it.
 */
#include "player/player.h"

#include "ads/ad_mgr.h"
#include "data/global.h"
#include "data/main_const.h"
#include "game/camera_ctrl.h"
#include "game/feedback_mgr.h"
#include "game/game_mgr.h"
#include "game/hud.h"
#include "game/level_config.h"
#include "player/character.h"
#include "player/runner_rules.h"
#include "services/ui_mgr.h"

#include "platform/log/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/resources/field_set.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/scene/euler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/vector_math.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace brick {

namespace {

// Stands for "no earlier distance on this segment", so the first frame after a corner cannot look
// like an overshoot.
constexpr float kNoDistance = 99999.0f;
constexpr float kFallHeight = -6.0f;
constexpr float kHurtSeconds = 0.5f;
constexpr float kForbidBackSeconds = 1.5f;
constexpr float kClimbRise = 1.2f;      // rise per unit of |dx| + |dz| while laying
constexpr float kAccelRate = 0.6f;      // finish ramp parameter per second
constexpr float kArrivalWindow = 1.0f;  // an overshoot within this distance is an arrival
// The runner counts as too high only when both limits are passed: more than this far above the
// finish, and seen from it at more than 30 degrees.
constexpr float kHighFarHeight = 1.5f;
constexpr float kHighFarElevation = 30.0f;
// A runner with no bricks that stands on the ground for this long without headway is lost:
// only laid bricks lift a runner, so nothing can move it on. Longer than a knock-back (1.5 s),
// after which a pushed-back runner runs on at once, and short enough that a player facing a
// step it cannot climb is not left waiting.
constexpr float kStallSeconds = 2.0f;
// Ground gained towards the course point that counts as headway: more than the jitter of a
// runner pressed against a step, far less than one frame's run.
constexpr float kHeadway = 0.05f;

}  // namespace

void Player::Start() {
  ShowSkin(Global::Instance().curSkin);
  _capsuleCollider = gameObject().GetComponent<engine::CapsuleCollider>();
  if (engine::CapsuleCollider* capsule = _capsuleCollider.get()) {
    // The radius is read once here, while the height is read at every ground test; a radius
    // changed later is not noticed.
    _capsuleRadius = capsule->radius();
  } else {
    engine::log::Error("Player: the runner has no capsule collider; it never finds ground");
  }
  _overLapCapsuleOffset = 0.1f;
  blockCount = 0;
}

void Player::Update() {
  // Sampled before the early returns, so a press that began under an ad is tracked even while no
  // run is under way.
  SampleRunInput();
  GameMgr* gm = GameMgr::Instance();
  if (!gm || !gm->runUnderway() || gm->isOver) return;

  FaceSegment(*gm);
  UpdateHurtTimer();
  CheckHeadway(*gm);
  // CheckHeadway may just have lost the run. Going on would replace its Fail pose with Run or
  // FallDown.
  if (gm->isOver) return;
  if (_forbidBack) {
    UpdateForbidBack();
  } else {
    UpdateMove();
    UpdateBlock();
  }

  bool laying = _held && blockCount > 0;
  bool run = laying || IsOnGround(transform().position(), 0.0f);
  ShowAnimator(run ? CharacterState::Run : CharacterState::FallDown);
}

void Player::UpdateMove() {
  GameMgr* gm = GameMgr::Instance();
  if (!gm) return;
  int count = CoursePointCount(*gm);
  // A segment needs a point behind the runner as well as one ahead, so running starts at index 1.
  if (count < 2 || curPathIndex < 1) return;
  if (curPathIndex >= count && gm->endPositions.empty()) {
    engine::log::Error("Player: the level has no finish point to run to");
    return;
  }

  const glm::vec3 start = transform().position();
  const float dt = scene().time().deltaTime();
  const bool held = _held;
  const glm::vec3 target = CurrentTarget(*gm);
  // Past the last course point the index is held at `count`, so the finish stretch keeps starting
  // from that last point.
  const glm::vec3 origin = CoursePoint(*gm, std::min(curPathIndex, count) - 1);

  // Once too high above the finish, the runner heads straight for it for the rest of the run.
  if (_winAccel && !_winHightFarEnd) _winHightFarEnd = CheckHighFar();
  glm::vec3 direction;
  if (_winHightFarEnd) {
    direction = target - start;
  } else {
    direction = target - origin;
    // Without a hold the runner moves level. With a hold and bricks it climbs, and with a hold but
    // no bricks it follows the slope between the two points.
    if (!held) {
      direction.y = 0.0f;
    } else if (blockCount > 0) {
      // A segment along one axis with dx 5 rises 6. As the direction is normalised afterwards,
      // climbing costs headway: about 0.64 of the step stays horizontal.
      direction.y = kClimbRise * (std::fabs(direction.x) + std::fabs(direction.z));
    }
  }

  float step = moveSpeed * dt;
  if (_winAccel) {
    float factor = 1.0f;
    if (held && blockCount > 0) {
      // The ramp grows by 0.6 per second and is full after about 1.7 s, when the factor reaches
      // _accelSpeed. Its clock runs on without a hold, but the extra speed applies only while
      // laying.
      float t = std::clamp(_accelTime, 0.0f, 1.0f);
      factor = 1.0f + (_accelSpeed - 1.0f) * t;
    }
    step = factor * moveSpeed * dt;
    _accelTime += kAccelRate * dt;
  }

  glm::vec3 next = start + engine::SafeNormalize(direction) * step;
  // Keeps the runner inside the box spanned by the segment's ends. On a segment along z both x
  // values are equal, so x is pinned and a sideways push is undone.
  next.x = std::clamp(next.x, std::min(origin.x, target.x), std::max(origin.x, target.x));
  next.z = std::clamp(next.z, std::min(origin.z, target.z), std::max(origin.z, target.z));
  transform().SetPosition(next);

  float distance = engine::HorizontalDistance(next, target);
  // Arrived when the rest is within one step, or when the distance has started to grow close to
  // the point: from 0.3 to 0.4 counts, from 1.3 to 1.4 does not.
  bool arrived = distance <= step || (distance > _lastDisDelta && distance < kArrivalWindow);
  if (arrived) {
    Arrive(*gm, target);
  } else {
    _lastDisDelta = distance;
  }

  CheckFall(*gm);

  // Measured after Arrive, so the snap onto a course point is part of the distance run.
  gm->runDistance += engine::HorizontalDistance(transform().position(), start);
  if (Hud* hud = Hud::Find()) hud->ShowProgress();
}

void Player::Arrive(GameMgr& gm, const glm::vec3& target) {
  glm::vec3 p = transform().position();
  // Snaps only x and z; the height gained from laid bricks is kept.
  transform().SetPosition({target.x, p.y, target.z});
  _lastDisDelta = kNoDistance;
  ++curPathIndex;
  engine::log::Info("进入下一个点了:", curPathIndex, " 当前坐标：", transform().position());

  int count = CoursePointCount(gm);
  if (curPathIndex < count) {
    FaceSegment(gm);
    if (CameraCtrl* camera = CameraCtrl::Main(scene())) camera->StartRound();
  } else if (curPathIndex == count && !gm.isWin) {
    // Happens once, on the last course point. Later arrivals at the finish position raise the
    // index above `count` and skip this branch.
    gm.isWin = true;
    _winAccel = true;
    engine::log::Info("到达了最后一个点，胜利，等待结束");
  }
}

void Player::CheckFall(GameMgr& gm) {
  if (transform().position().y > kFallHeight) return;
  engine::log::Info("游戏结束了，玩家掉下去了，玩家输了");
  if (!gm.isOver) FeedbackMgr::RunnerFell();
  LoseRun(gm);
}

void Player::LoseRun(GameMgr& gm) {
  // The first loss wins: repeated calls, such as from a runner that keeps falling, do not open the
  // result screen again. A win already marked is withdrawn below.
  if (gm.isOver) return;
  gm.isOver = true;
  gm.isWin = false;
  FeedbackMgr::RunLost();
  UIMgr::Instance().Push("BalanceUI");
}

void Player::SampleRunInput() {
  const engine::Input& input = scene().input();
  const AdMgr* ads = AdMgr::Instance();
  const bool covered = ads && ads->showing();
  // A press that starts under an ad stays ignored until it is released, even if the ad closes
  // first; otherwise the runner would react to the tap that dismissed it.
  if (input.pressed() && covered) _pressForAd = true;
  if (!input.held()) _pressForAd = false;
  _held = input.held() && !covered && !_pressForAd;
  _pressed = input.pressed() && !covered && !_pressForAd;
}

void Player::CheckHeadway(GameMgr& gm) {
  const glm::vec3 p = transform().position();
  const float distance = engine::HorizontalDistance(p, CurrentTarget(gm));
  // Compared with the distance stored at the last headway, not with the last frame, so slow
  // progress adds up: at 0.02 per frame the third frame passes 0.05 and restarts the clock.
  const bool advanced = curPathIndex != _headwayPoint || distance < _headwayDistance - kHeadway;
  // The ground test, a physics query, runs only when nothing else already lets the runner stand.
  if (advanced || blockCount > 0 || _forbidBack || _forbidHurt || !IsOnGround(p, 0.0f)) {
    _headwayPoint = curPathIndex;
    _headwayDistance = distance;
    _stallTime = 0.0f;
    return;
  }
  _stallTime += scene().time().deltaTime();
  if (_stallTime < kStallSeconds) return;
  _stallTime = 0.0f;
  engine::log::Warning("Player: no bricks and no headway for ", kStallSeconds, " s at ", p,
                       "; the run is lost");
  ShowAnimator(CharacterState::Fail);
  LoseRun(gm);
}

void Player::UpdateForbidBack() {
  _forbidBackTimeCount += scene().time().deltaTime();
  if (_forbidBackTimeCount >= kForbidBackSeconds) {
    _forbidBack = false;
    _forbidBackTimeCount = 0.0f;
    return;
  }
  // A fresh press with at least one brick ends the knock-back early, but not while the runner is
  // still hurt.
  if (_forbidHurt || !_pressed || blockCount < 1) return;
  _forbidBack = false;
  _forbidBackTimeCount = 0.0f;
  if (engine::Rigidbody* rb = body.get()) {
    glm::vec3 v = rb->velocity();
    // Drops the upward part of the push so the runner does not keep rising; a fall is left as it
    // is.
    if (v.y > 0.0f) rb->SetVelocity({v.x, 0.0f, v.z});
  }
}

void Player::UpdateHurtTimer() {
  if (!_forbidHurt) return;
  _forbidHurtTimeCount += scene().time().deltaTime();
  if (_forbidHurtTimeCount <= kHurtSeconds) return;
  _forbidHurt = false;
  _forbidHurtTimeCount = 0.0f;
  if (Character* c = _character.get()) c->Recovery();
}

bool Player::CheckHighFar() {
  GameMgr* gm = GameMgr::Instance();
  if (!gm || gm->endPositions.empty()) return false;
  const glm::vec3 finish = gm->endPositions.back();
  const glm::vec3 p = transform().position();
  if (p.y - finish.y <= kHighFarHeight) return false;
  glm::vec3 v = p - finish;
  // 3 above the finish and 4 away gives about 37 degrees, too high; 3 above and 6 away gives about
  // 27 and passes.
  float elevation = std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * engine::kRadToDeg;
  if (elevation <= kHighFarElevation) return false;
  engine::log::Info("离终点太远了", elevation);
  return true;
}

// Places the runner's capsule at `p`, or at four points `raidus` around it, and reports whether
// one of them overlaps something outside the two ignored layers. Without a capsule the answer is
// false.
bool Player::IsOnGround(const glm::vec3& p, float raidus) {
  engine::CapsuleCollider* capsule = _capsuleCollider.get();
  if (!capsule) return false;
  glm::vec3 samples[4] = {p, p, p, p};
  int sampleCount = 1;
  if (raidus != 0.0f) {
    samples[0] = p + glm::vec3(0.0f, 0.0f, raidus);
    samples[1] = p + glm::vec3(raidus, 0.0f, 0.0f);
    samples[2] = p - glm::vec3(0.0f, 0.0f, raidus);
    samples[3] = p - glm::vec3(raidus, 0.0f, 0.0f);
    sampleCount = 4;
  }
  const engine::LayerTable& layers = scene().layers();
  uint32_t ignored = layers.Mask({"Player", "DiscardBrick"});
  const glm::vec3 up = transform().up();
  const float height = capsule->height();
  const float radius = _capsuleRadius;
  engine::QueryCapsule probes[4];
  for (int i = 0; i < sampleCount; ++i)
    probes[i] = {samples[i] + up * radius - up * _overLapCapsuleOffset,
                 samples[i] + up * height - up * radius, radius};
  std::span<const engine::QueryCapsule> used(probes, static_cast<size_t>(sampleCount));
  return !scene().physics().OverlapCapsules(used, ~ignored).empty();
}

void Player::ShowSkin(int skin) {
  if (skin < 0 || skin >= MainConst::SkinTotalCount) {
    engine::log::Error("ShowSkin Error Skin:", skin);
    return;
  }
  if (Character* old = _character.get()) scene().Destroy(&old->gameObject());
  // Cleared before loading, so if the new model fails to load no reference to the old one remains.
  _character.reset();

  std::string path = "character/" + std::string(MainConst::SkinNames[skin]);
  engine::GameObject* model =
      engine::Instantiate(scene(), engine::Resources::LoadTemplate(path), &gameObject());
  if (!model) return;
  _character = model->GetComponent<Character>();
  if (!_character) {
    engine::log::Error("ShowSkin: \"", path, "\" has no Character on its root");
    return;
  }
  _character->ShowAnimator(CharacterState::Run);
}

Player* Player::InPlay(const GameMgr& gm) {
  // Null when no runner is set or when it is not a Player, so callers have to check.
  return dynamic_cast<Player*>(gm.player.get());
}

void Player::ShowAnimator(CharacterState state) {
  if (Character* c = _character.get()) c->ShowAnimator(state);
}

int Player::CoursePointCount(const GameMgr& gm) const {
  // The angle list sets the length of the course while the positions come from the level's paths,
  // so the two lists must match entry for entry.
  return static_cast<int>(gm.pathAngles.size());
}

glm::vec3 Player::CoursePoint(const GameMgr& gm, int index) const {
  const LevelConfig* config = gm.levelConfig.get();
  if (!config || index < 0 || index >= static_cast<int>(config->paths.size())) {
    engine::log::Error("Player: no course point ", index);
    // A missing point yields the runner's own position, which leaves it with no distance to cover.
    return transform().position();
  }
  const engine::GameObject* point = config->paths[index].get();
  return point ? point->transform().position() : transform().position();
}

glm::vec3 Player::CurrentTarget(const GameMgr& gm) const {
  if (curPathIndex < CoursePointCount(gm)) return CoursePoint(gm, curPathIndex);
  if (gm.endPositions.empty()) return transform().position();
  return gm.endPositions.back();
}

void Player::FaceSegment(const GameMgr& gm) {
  if (curPathIndex < 0 || curPathIndex >= CoursePointCount(gm)) return;
  // Angle i is the heading of the stretch that leads to point i. Beyond the last point the
  // previous heading stays.
  transform().SetEulerAngles({0.0f, -90.0f - gm.pathAngles[curPathIndex], 0.0f});
}

void Player::Describe(engine::FieldSet<Player>& f) {
  f.Field("body", &Player::body);
  f.Field("cameraPoint", &Player::cameraPoint);
  f.Field("winPoint", &Player::winPoint);
  f.Field("moveSpeed", &Player::moveSpeed);
  f.Field("blockDeltaTime", &Player::blockDeltaTime);
}

}  // namespace brick
