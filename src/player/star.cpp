/*
 * Slides a brick dispenser forward once the player touches it, dropping piles of bricks on the
 * way. Open plans the slide and queues the drops on a tween sequence; after a short delay that
 * sequence sets _startOpen, and from then on Update moves the object frame by frame. Movement and
 * drops run separately and stay in step only because both take their timing from the same plan.
 */
#include "player/star.h"

#include "data/global.h"
#include "game/game_mgr.h"
#include "player/runner_rules.h"

#include "platform/anim/animator.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/resources/field_set.h"
#include "platform/resources/instantiate.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

#include <glm/common.hpp>

#include <algorithm>

namespace brick {

namespace {

constexpr float kOpenDelay = 0.2f;
constexpr int kStateOpen = 1;
constexpr int kStateStopped = 2;

}  // namespace

void Star::Start() {
  _startOpen = false;
}

void Star::OnTriggerEnter(engine::Collider& other) {
  engine::log::Info("Star Trigger Tag:", other.tag());
  if (!other.CompareTag("Player")) return;
  // Switched off before Open, so a second touch cannot restart the slide or queue the piles twice.
  if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  Open();
}

void Star::Open() {
  // The negated comparisons also turn away NaN, and together the tests keep the plan from dividing
  // by zero.
  if (pileCount < 1 || !(pileDistance > 0.0f) || !(starVelocity > 0.0f)) {
    engine::log::Error("Star \"", gameObject().name(),
                       "\": needs pileCount >= 1, pileDistance > 0 ", "and starVelocity > 0");
    return;
  }
  if (engine::Animator* a = animator.get()) a->SetInteger("State", kStateOpen);

  const glm::vec3 from = transform().position();
  DispenserSlide slide =
      PlanDispenserSlide(from, transform().eulerAngles().y, pileCount, pileDistance, starVelocity);
  _moveFromPos = from;
  _moveToPos = slide.to;
  _moveTime = 0.0f;
  _moveTimeRate = slide.rate;
  engine::log::Info("DX:", slide.dx, " DZ:", slide.dz, " FROM:", from, " TO:", slide.to,
                    " PER:", slide.pileInterval);

  engine::Ref<Star> self(this);
  engine::TweenSequence drops = scene().tweens().Sequence(&gameObject());
  drops.AppendInterval(kOpenDelay).AppendCallback([self] {
    if (Star* s = self.get()) s->_startOpen = true;
  });
  // Each interval follows the one before, after the opening delay: 4 piles at 0.5 s drop at 0.7,
  // 1.2, 1.7 and 2.2 s after the touch.
  for (int k = 0; k < pileCount; ++k) {
    drops.AppendInterval(slide.pileInterval).AppendCallback([self] {
      if (Star* s = self.get()) s->DropPile();
    });
  }
}

void Star::Update() {
  if (!_startOpen) return;
  // The exact comparison works because the step below caps the fraction at exactly 1.
  if (_moveTime == 1.0f) {
    _startOpen = false;
    if (engine::Animator* a = animator.get()) a->SetInteger("State", kStateStopped);
    return;
  }
  transform().SetPosition(glm::mix(_moveFromPos, _moveToPos, _moveTime));
  _moveTime = std::min(_moveTime + scene().time().deltaTime() * _moveTimeRate, 1.0f);
}

void Star::DropPile() {
  GameMgr* gm = GameMgr::Instance();
  if (!gm) return;
  engine::GameObject* pile = engine::Instantiate(scene(), blockPile, gm->levelObj.get());
  if (!pile) return;
  // The pile lands wherever the dispenser is at this moment, so the spacing on the course comes
  // from the drop interval and the slide's speed.
  pile->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  gm->ReplaceLevelBrick(pile, Global::Instance().curBrick);
}

void Star::Describe(engine::FieldSet<Star>& f) {
  f.Field("pileCount", &Star::pileCount);
  f.Field("pileDistance", &Star::pileDistance);
  f.Field("starVelocity", &Star::starVelocity);
  f.Field("blockPile", &Star::blockPile);
  f.Field("animator", &Star::animator);
}

}  // namespace brick
