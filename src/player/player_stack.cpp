// The runner's brick stack: picking bricks into the basket, laying them as road, shedding them.
#include "game/feedback_mgr.h"
#include "game/game_mgr.h"
#include "player/character.h"
#include "player/player.h"
#include "player/runner_rules.h"
#include "services/sdk_interface.h"

#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/resources/instantiate.h"
#include "platform/scene/euler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

namespace brick {

namespace {

constexpr glm::vec3 kCarriedScale{0.12f, 0.3f, 0.3f};
constexpr float kRoadBelowFeet = 0.1f;    // a road piece's origin below the runner's feet
constexpr float kBrickInRoad = -0.1f;     // the laid brick's height in its road piece
constexpr float kRoadFallSeconds = 2.0f;  // a dropped road piece's life
constexpr const char* kDiscardBrick = "DiscardBrick";
// A shed brick lies where it fell until the level ends; once it has lain still this long it
// sleeps and costs the frame nothing, so the bricks of many hits do not add up. A spill lands
// over a second or so, and each brick kept awake at rest pays its contacts' solving every step.
// The wait counts only while the brick touches the ground, so a brick slow at the top of a
// tumble does not hang in the air: three steps under 0.8 units/s and 1 rad/s on the ground are
// enough. Friction would have stopped it from that speed within a seventh of a second anyway,
// at most about 5 cm further on.
constexpr float kShedBrickSleepDelay = 0.05f;

template <class C>
void RemoveAll(engine::GameObject& object) {
  while (C* c = object.GetComponent<C>()) object.RemoveComponent(c);
}

}  // namespace

void Player::AddBlock(engine::GameObject* block) {
  if (!block) {
    engine::log::Error("Player.AddBlock: no brick");
    return;
  }
  RemoveAll<engine::MeshCollider>(*block);
  RemoveAll<engine::BoxCollider>(*block);
  RemoveAll<engine::Rigidbody>(*block);

  Character* character = _character.get();
  engine::GameObject* basket = character ? character->Basket.get() : nullptr;
  if (!basket) {
    engine::log::Error("Player.AddBlock: the character has no basket; the brick rides the runner");
    basket = &gameObject();
  }
  block->SetParent(basket, false);
  int width = character ? character->BasketWidth : 1;
  int height = character ? character->BasketHeight : 1;
  engine::Transform& t = block->transform();
  t.SetLocalPosition(StackSlotPosition(blockCount, width, height));
  t.SetLocalEulerAngles(glm::vec3(0.0f));
  t.SetLocalScale(kCarriedScale);

  _blocks.emplace_back(block);
  blockCount = static_cast<int>(_blocks.size());
}

void Player::UpdateBlock() {
  const bool held = _held;
  if (held && !_winHightFarEnd && _lastBlockTime > blockDeltaTime) {
    if (blockCount > 0) {
      if (GameMgr* gm = GameMgr::Instance()) LayTopBrick(*gm);
    }
    _lastBlockTime = 0.0f;
  }
  _lastBlockTime += scene().time().deltaTime();
}

void Player::LayTopBrick(GameMgr& gm) {
  engine::GameObject* road = engine::Instantiate(scene(), gm.roadPfb, gm.levelObj.get());
  if (!road) return;  // logged by Instantiate; the brick stays in the stack
  const glm::vec3 feet = transform().position();
  const glm::quat heading = transform().rotation();
  road->transform().SetPositionAndRotation(feet - glm::vec3(0.0f, kRoadBelowFeet, 0.0f), heading);

  // The piece stays put for roadTime, drops for two seconds, then goes. The sequence belongs to
  // the piece, so a level replaced meanwhile takes the pending steps with it.
  engine::Ref<engine::GameObject> piece(road);
  engine::Scene* owner = &scene();
  scene()
      .tweens()
      .Sequence(road)
      .AppendInterval(gm.roadTime)
      .AppendCallback([piece] {
        if (engine::GameObject* r = piece.get())
          r->AddComponent<engine::Rigidbody>()->SetUseGravity(true);
      })
      .AppendInterval(kRoadFallSeconds)
      .AppendCallback([piece, owner] {
        if (engine::GameObject* r = piece.get()) owner->Destroy(r);
      });

  if (engine::GameObject* brick = PopBlock()) {
    brick->SetParent(road, false);
    brick->transform().SetLocalPosition({0.0f, kBrickInRoad, 0.0f});
    brick->transform().SetRotation(heading);
    brick->transform().SetLocalScale(glm::vec3(1.0f));
  }
  SdkInterface::Vibrate(HapticStrength::Soft);
  FeedbackMgr::BrickLaid(feet);
}

engine::GameObject* Player::PopBlock() {
  if (_blocks.empty()) return nullptr;
  engine::GameObject* top = _blocks.back().get();
  _blocks.pop_back();
  blockCount = static_cast<int>(_blocks.size());
  return top;
}

void Player::DoPlatformHurt() {
  ShedBricks();
}

void Player::ShedBricks() {
  GameMgr* gm = GameMgr::Instance();
  if (!gm) return;
  int n = ShedCount(blockCount, gm->lostFactor, gm->lostMin);
  int layer = scene().layers().IndexOf(kDiscardBrick);
  if (layer < 0 && n > 0) engine::log::Error("Player: no physics layer \"", kDiscardBrick, "\"");
  for (int i = 0; i < n; ++i) {
    engine::GameObject* brick = PopBlock();
    if (!brick) continue;
    brick->AddComponent<engine::MeshCollider>()->SetConvex(true);
    auto* body = brick->AddComponent<engine::Rigidbody>();
    body->SetMass(0.0f);
    body->SetSleepDelay(kShedBrickSleepDelay);
    brick->SetParent(gm->levelObj.get(), true);
    brick->SetTag(kDiscardBrick);
    if (layer >= 0) brick->SetLayer(layer);
  }
  FeedbackMgr::BricksShed(transform().position(), n);
}

}  // namespace brick
