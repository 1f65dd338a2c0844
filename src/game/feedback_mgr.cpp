/*
 * Turns moments of a run into sounds, vibration, camera shake and objects instantiated under the
 * level's root. The static calls reach the manager through a slot that Awake fills and OnDestroy
 * clears, and sounds are played before that lookup so that they don't depend on it. HazardHit and
 * RunLost share the time of the latest hit, so within a frame the hit has to be reported before
 * the loss.
 */
#include "game/feedback_mgr.h"

#include "game/camera_ctrl.h"
#include "game/floating_label.h"
#include "game/game_mgr.h"
#include "platform/context/engine_context.h"
#include "services/audio_const.h"
#include "services/audio_mgr.h"
#include "services/sdk_interface.h"

#include "platform/resources/field_set.h"
#include "platform/resources/instantiate.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <string>

namespace brick {
namespace {

engine::Ref<FeedbackMgr>& InstanceSlot() {
  // One per game: the slot lives in the bound engine context.
  return engine::CurrentContext().Slot<engine::Ref<FeedbackMgr>>();
}

// The level root effects go under; null without a level.
engine::GameObject* LevelRoot() {
  GameMgr* gm = GameMgr::Instance();
  return gm ? gm->levelObj.get() : nullptr;
}

}  // namespace

FeedbackMgr* FeedbackMgr::Instance() {
  return InstanceSlot().get();
}

void FeedbackMgr::Awake() {
  InstanceSlot().reset(this);
}

void FeedbackMgr::OnDestroy() {
  engine::Ref<FeedbackMgr>& instance = InstanceSlot();
  // Clears the slot only while it still holds this object; if another manager's Awake has already
  // replaced it, that one stays registered.
  if (instance.get() == this) instance.reset();
}

void FeedbackMgr::Update() {
  GameMgr* gm = GameMgr::Instance();
  Runner* player = gm ? gm->player.get() : nullptr;
  CarryCountLabel* shown = _carryCount.get();
  // Stops when the label already follows this runner. A new runner differs from shown->player(),
  // and a label that is gone gives a null `shown`; either leads to a new label.
  if (!player || !carryLabel || (shown && shown->player() == player)) return;
  engine::GameObject* root = LevelRoot();
  engine::GameObject* made = root ? engine::Instantiate(scene(), carryLabel, root) : nullptr;
  CarryCountLabel* label = made ? made->GetComponent<CarryCountLabel>() : nullptr;
  if (!label) return;  // logged by Instantiate, or a template without the component
  label->Follow(player);
  _carryCount = label;
}

void FeedbackMgr::Place(const engine::TemplateRef& effect, const glm::vec3& at) const {
  engine::GameObject* root = LevelRoot();
  // An unset template switches off just its own effect.
  if (!effect || !root) return;
  if (engine::GameObject* made = engine::Instantiate(scene(), effect, root))
    made->transform().SetPosition(at);
}

void FeedbackMgr::BrickLaid(const glm::vec3& at) {
  AudioMgr::PlayLay();
  if (FeedbackMgr* fx = Instance()) fx->Place(fx->layBurst, at);
}

void FeedbackMgr::BrickPicked(const glm::vec3& at) {
  if (FeedbackMgr* fx = Instance()) fx->Place(fx->pickupBurst, at);
}

void FeedbackMgr::CoinPicked(const glm::vec3& at) {
  AudioMgr::PlayEffect(AudioConst::AudioCoin);
  if (FeedbackMgr* fx = Instance()) fx->Place(fx->coinBurst, at);
}

void FeedbackMgr::HazardHit(const glm::vec3& at) {
  FeedbackMgr* fx = Instance();
  if (!fx) return;
  // Recorded before the burst and the shake, so RunLost recognises the hit even when the template,
  // the level or the camera is missing.
  fx->_hitTime = fx->scene().time().time();
  fx->Place(fx->hitBurst, at);
  if (CameraCtrl* camera = CameraCtrl::Main(fx->scene()))
    camera->Shake(fx->shakeSeconds, fx->shakeAmplitude);
}

void FeedbackMgr::BricksShed(const glm::vec3& at, int count) {
  FeedbackMgr* fx = Instance();
  engine::GameObject* root = LevelRoot();
  if (!fx || !root || !fx->shedLabel || count <= 0) return;
  engine::GameObject* made = engine::Instantiate(fx->scene(), fx->shedLabel, root);
  if (!made) return;
  // The height is added along world y: with 3.2, bricks shed at y = 1 put the label at y = 4.2.
  made->transform().SetPosition(at + glm::vec3(0.0f, fx->shedLabelHeight, 0.0f));
  if (auto* label = made->GetComponent<FloatingLabel>()) label->Show(ShedText(count));
}

std::string FeedbackMgr::ShedText(int count) {
  // Expects a positive count, as 3 gives "-3"; BricksShed returns early for 0 and below, so no
  // doubled minus sign comes from there.
  return "-" + std::to_string(count);
}

void FeedbackMgr::RunnerFell() {
  AudioMgr::PlayEffect(AudioConst::AudioFall);
}

void FeedbackMgr::RunLost() {
  AudioMgr::PlayEffect(AudioConst::AudioLose);
  FeedbackMgr* fx = Instance();
  // Exact equality works because both sides are the scene time of one frame, copied and not
  // computed. Without a manager no hit is known, so the vibration goes ahead.
  if (fx && fx->_hitTime == fx->scene().time().time()) return;
  SdkInterface::Vibrate(HapticStrength::Strong);
}

void FeedbackMgr::Describe(engine::FieldSet<FeedbackMgr>& f) {
  f.Field("layBurst", &FeedbackMgr::layBurst);
  f.Field("pickupBurst", &FeedbackMgr::pickupBurst);
  f.Field("coinBurst", &FeedbackMgr::coinBurst);
  f.Field("hitBurst", &FeedbackMgr::hitBurst);
  f.Field("shedLabel", &FeedbackMgr::shedLabel);
  f.Field("shedLabelHeight", &FeedbackMgr::shedLabelHeight);
  f.Field("carryLabel", &FeedbackMgr::carryLabel);
  f.Field("shakeSeconds", &FeedbackMgr::shakeSeconds);
  f.Field("shakeAmplitude", &FeedbackMgr::shakeAmplitude);
}

}  // namespace brick
