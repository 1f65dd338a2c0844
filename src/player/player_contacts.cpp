// The runner's contacts: pickups, hazards, bounce pads, road, and the run onto the finish tower.
#include "data/number_rules.h"
#include "data/player_saver.h"
#include "game/camera_ctrl.h"
#include "game/end_layer.h"
#include "game/feedback_mgr.h"
#include "game/game_mgr.h"
#include "game/hud.h"
#include "game/level_config.h"
#include "player/character.h"
#include "player/player.h"
#include "player/runner_rules.h"
#include "player/trampoline.h"
#include "services/audio_const.h"
#include "services/audio_mgr.h"
#include "services/sdk_interface.h"
#include "services/ui_mgr.h"

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/resources/instantiate.h"
#include "platform/scene/euler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace brick {

namespace {

using GameSaveData::PlayerSaver;

constexpr float kPushDelay = 0.05f;
// Serves both as the length of the model's turn and as the wait before the celebration, so the two
// end together; change it and both move.
constexpr float kTurnSeconds = 0.3f;
constexpr float kCelebrationHeight = 8.0f;

}  // namespace

void Player::OnCollisionEnter(const engine::Collision& collision) {
  engine::Collider* other = collision.collider;
  if (!other) return;
  if (other->CompareTag("Road")) {
    // Touching road ends the knock-back at once, whatever its timer says. The hurt state is left
    // alone, so hazards still cannot strike again until that flag clears too.
    if (_forbidBack) {
      _forbidBack = false;
      _forbidBackTimeCount = 0.0f;
      engine::log::Warning("后退的时候撞到路了。。。。");
    }
  } else if (other->CompareTag("Forbid")) {
    // While the hurt state lasts, another hazard contact only vibrates: no second push, no further
    // shedding and no loss. The trigger branch below keeps the same rule.
    if (!_forbidHurt) HitHazard(false);
    SdkInterface::Vibrate(HapticStrength::Strong);
  } else if (other->CompareTag("Trampoline")) {
    Bounce(other->gameObject());
  } else if (other->CompareTag("End")) {
    ReachEnd(*other);
  }
}

void Player::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Block")) {
    PickUpBrick(other.gameObject());
  } else if (other.CompareTag("Coin")) {
    PickUpCoin(other.gameObject());
  } else if (other.CompareTag("Forbid")) {
    if (!_forbidHurt) HitHazard(true);
    SdkInterface::Vibrate(HapticStrength::Strong);
  }
}

// The picked-up object itself joins the stack; AddBlock strips its colliders, so the same brick
// cannot be picked up twice. The score counts pickups, and laying or shedding the brick later does
// not lower it.
void Player::PickUpBrick(engine::GameObject& brick) {
  ++score;
  AddBlock(&brick);
  SdkInterface::Vibrate(HapticStrength::Light);
  if (Hud* hud = Hud::Find()) hud->ShowScore();
  AudioMgr::PlayEffect(AudioConst::AudioBrick);
  // AddBlock has already moved the brick into the basket, so this position is its slot in the
  // stack and not the spot on the course where it lay.
  FeedbackMgr::BrickPicked(brick.transform().position());
}

// The coin is credited first and the flight to the counter is only display: with no camera, canvas
// or coin template the pickup still counts. The coin's position is read for the flight and the
// feedback before the coin is destroyed.
void Player::PickUpCoin(engine::GameObject& coin) {
  int value = PlayerSaver::GetCoinLevel();
  PlayerSaver::AddCoin(value);

  GameMgr* gm = GameMgr::Instance();
  engine::Camera* camera = engine::Camera::Main(scene());
  engine::GameObject* canvas = scene().Find("Canvas");
  if (gm && gm->coinPfb && camera && canvas) {
    glm::vec3 screen = camera->WorldToScreenPoint(coin.transform().position());
    if (engine::GameObject* flying = engine::Instantiate(scene(), gm->coinPfb, canvas)) {
      flying->transform().SetPositionAndRotation(screen, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      ShowCoinFlyIn(flying, value);
    }
  }
  FeedbackMgr::CoinPicked(coin.transform().position());
  scene().Destroy(&coin);
  SdkInterface::Vibrate(HapticStrength::Light);
}

void Player::HitHazard(bool throughTrigger) {
  GameMgr* gm = GameMgr::Instance();
  if (!gm) return;
  // Worked out at the moment of contact and captured by value, so the push keeps this direction
  // even if the runner moves or the course target changes before the delay is over.
  glm::vec3 force = HazardPushForce(transform().position(), CurrentTarget(*gm));

  // The push comes a moment after the hit; it belongs to the runner, so it dies with the level.
  engine::Ref<engine::Rigidbody> pushed = body;
  scene()
      .tweens()
      .Sequence(&gameObject())
      .AppendInterval(kPushDelay)
      .AppendCallback([pushed, force] {
        if (engine::Rigidbody* rb = pushed.get()) rb->AddForce(force);
      });

  // A hit can come while an earlier knock-back is still running, since only the hurt state blocks
  // it; zeroing the timer gives the new knock-back its full length.
  _forbidBackTimeCount = 0.0f;
  _forbidBack = true;
  _forbidHurt = true;
  _forbidHurtTimeCount = 0.0f;
  FeedbackMgr::HazardHit(transform().position());
  DoForbidHurt();
  if (throughTrigger) AudioMgr::PlayEffect(AudioConst::AudioForbid);
  engine::log::Info("添加了力 ", force);
}

void Player::DoForbidHurt() {
  if (Character* c = _character.get()) c->Hurt();
  // A hit taken with bricks never loses the run, even when it empties the stack. Carrying 1 with
  // lostMin 2 sheds that 1 and the run goes on; the next hit, at 0, loses it.
  if (blockCount > 0) {
    ShedBricks();
    return;
  }
  engine::log::Info("游戏结束了，玩家中陷阱了，玩家输了");
  GameMgr* gm = GameMgr::Instance();
  // Contacts keep arriving after the end, so without this test a hazard touched after a win would
  // play the fail animation and turn the result into a loss.
  if (!gm || gm->isOver) return;
  ShowAnimator(CharacterState::Fail);
  LoseRun(*gm);
}

// The tagged collider sits on a child object while the Trampoline is looked up on its parent, so
// both levels are needed in a pad's template. The upward force is added on every new contact, with
// no hurt or end-of-run test.
void Player::Bounce(engine::GameObject& pad) {
  engine::GameObject* parent = pad.parent();
  Trampoline* trampoline = parent ? parent->GetComponent<Trampoline>() : nullptr;
  if (!trampoline) {
    engine::log::Error("Player: bounce pad \"", pad.name(), "\" has no Trampoline on its parent");
    return;
  }
  trampoline->Bounce();
  if (engine::Rigidbody* rb = body.get()) rb->AddForce({0.0f, trampoline->elasticForce, 0.0f});
}

void Player::SaveWin(GameMgr& gm) {
  // Running onto a layer wins the run, whatever came before in it: a loss past the last course
  // point and a resume have cleared the win that point set.
  gm.isWin = true;
  // The result screen then shows what was saved.
  PlayerSaver::SaveFinish(PlayerSaver::GetLevelId(), gm.CalculateBalanceCoin(), score - scoreSaved);
  // Moves the mark up to what was just saved, so a later save adds only newer gains: with score 30
  // and 12 already saved, 18 go out now and the next difference starts from 30.
  scoreSaved = score;
}

void Player::ReachEnd(const engine::Collider& end) {
  engine::log::Info("碰到终点了。。。");
  GameMgr* gm = GameMgr::Instance();
  // The first contact that wins sets isOver; later ones stop here, or they would start a second
  // finish and save the payout again.
  if (!gm || gm->isOver) return;
  const engine::GameObject* layerObj = end.gameObject().parent();
  const EndLayer* touched = layerObj ? layerObj->GetComponent<EndLayer>() : nullptr;
  // EndLayer counts from 1 and RunToEnd from 0, hence the subtraction; -1 leaves the choice to the
  // runner's position alone. A refusal leaves the run open, so a later contact can still win it.
  if (!RunToEnd(touched ? touched->layer - 1 : -1)) return;
  gm->isOver = true;
  SaveWin(*gm);
  UIMgr::Instance().Push("BalanceUI");
}

bool Player::RunToEnd(int touchedLayer) {
  GameMgr* gm = GameMgr::Instance();
  if (!gm) return false;
  const glm::vec3 p = transform().position();
  // The higher of the two wins: a position worth layer 2 with a touched layer 3 gives 3, and
  // runFlower becomes 4 because it counts from 1. The range test that follows guards the index
  // into endPositions.
  int layer = std::max(gm->CalculateEndLayer(p), touchedLayer);
  if (layer < 0 || layer >= static_cast<int>(gm->endPositions.size())) return false;
  gm->runFlower = layer + 1;
  engine::log::Info("Run End Layer:", layer, " ", p);

  const glm::vec3 stand = gm->endPositions[layer];
  // The runner glides to its standing point at twice the running speed: 3 units at moveSpeed 6
  // take 0.25 s. PlayFinish waits the same time, so the turn starts on arrival.
  float moveTime = glm::length(stand - p) / (2.0f * moveSpeed);
  scene().tweens().MoveTo(&gameObject(), stand, moveTime);
  ShowAnimator(CharacterState::Run);
  PlayFinish(layer, moveTime);
  return true;
}

void Player::PlayFinish(int layer, float moveTime) {
  // Owned by the runner: a level replaced before the end takes the rest of the finish with it,
  // while the win has already been saved by the contact.
  scene()
      .tweens()
      .Sequence(&gameObject())
      .AppendInterval(moveTime)
      .AppendCallback([self = engine::Ref<Player>(this), layer] {
        if (Player* p = self.get()) p->TurnRoundAtFinish(layer);
      })
      .AppendInterval(kTurnSeconds)
      .AppendCallback([self = engine::Ref<Player>(this)] {
        if (Player* p = self.get()) p->CelebrateFinish();
      });
}

void Player::TurnRoundAtFinish(int layer) {
  if (Character* c = _character.get()) {
    engine::GameObject& model = c->gameObject();
    // Only the model turns, from yaw 30 to -150 for instance; the runner's own transform keeps its
    // course heading.
    float yaw = model.transform().eulerAngles().y;
    scene().tweens().RotateTo(&model, {0.0f, yaw - 180.0f, 0.0f}, kTurnSeconds);
  }
  GameMgr* gm = GameMgr::Instance();
  const LevelConfig* config = gm ? gm->levelConfig.get() : nullptr;
  // endFlower counts from 1 and layer from 0, so endFlower 5 opens the chest at layer 4 and at no
  // other.
  if (config && config->endFlower == layer + 1) gm->OpenChest();
}

void Player::CelebrateFinish() {
  ShowAnimator(CharacterState::Victory);
  if (CameraCtrl* camera = CameraCtrl::Main(scene())) camera->StartWin();
  GameMgr* gm = GameMgr::Instance();
  if (!gm || !gm->winSaHua) return;
  // The effect is parented to the level object and not to the runner, so it stays where it was
  // placed.
  if (engine::GameObject* effect = engine::Instantiate(scene(), gm->winSaHua, gm->levelObj.get())) {
    effect->transform().SetPosition(transform().position() +
                                    glm::vec3(0.0f, kCelebrationHeight, 0.0f));
  }
}

void Player::ShowCoinFlyIn(engine::GameObject* coin, int addCoin) {
  // The HUD flies the copy to its counter and destroys it there; without a HUD nothing would.
  if (Hud* hud = Hud::Find()) {
    hud->ShowAddCoinAnimate(coin, addCoin);
  } else {
    scene().Destroy(coin);
  }
}

}  // namespace brick
