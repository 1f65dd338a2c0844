/*
 * Puts the game's component classes into a registry under the string names that templates use, so
 * that a template can ask for a component by name. An entry made with a Describe function also
 * hands over the table of fields a template may set; an entry without one gives just the name.
 * GameSession::Start runs RegisterAllComponents on its own context's registry before it loads the
 * main scene, since the names have to be known when that scene is built.
 */
#include "game/game_components.h"

#include "ads/ad_mgr.h"
#include "ads/ad_overlay_screen.h"
#include "game/camera_ctrl.h"
#include "game/chest.h"
#include "game/end_layer.h"
#include "game/feedback_mgr.h"
#include "game/floating_label.h"
#include "game/game_mgr.h"
#include "game/level_config.h"
#include "game/main.h"
#include "game/particle_burst.h"
#include "platform/engine_components.h"
#include "platform/resources/component_registry.h"
#include "player/character.h"
#include "player/platform.h"
#include "player/player.h"
#include "player/star.h"
#include "player/trampoline.h"
#include "services/analytics_mgr.h"
#include "services/audio_mgr.h"
#include "services/vossel_util.h"
#include "ui/balance_ui.h"
#include "ui/confetti.h"
#include "ui/game_ui.h"
#include "ui/guide_prompt.h"
#include "ui/run_guide.h"
#include "ui/save_notice.h"
#include "ui/setting_ui.h"
#include "ui/start_ui.h"
#include "ui/store_anim_ctrl.h"
#include "ui/store_ui.h"

namespace brick {

// The string, not the C++ class name, is what templates refer to: a class can be renamed freely,
// but changing its string leaves templates that use the old one without a match.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  using engine::RegisterComponent;
  // Services and advertisements.
  RegisterComponent<AudioMgr>(registry, "AudioMgr", &AudioMgr::Describe);
  // No field table is passed here, so this entry gives templates a type to name but no fields to
  // set.
  RegisterComponent<AnalyticsMgr>(registry, "AnalyticsMgr");
  RegisterComponent<VosselUtil>(registry, "VosselUtil");
  RegisterComponent<AdMgr>(registry, "AdMgr");
  RegisterComponent<AdOverlayScreen>(registry, "AdOverlayScreen", &AdOverlayScreen::Describe);
  // The level.
  RegisterComponent<Main>(registry, "Main");
  // GameMgr::Describe binds names such as "levelCount" to members; a new tunable member keeps its
  // C++ default until it is listed there too.
  RegisterComponent<GameMgr>(registry, "GameMgr", &GameMgr::Describe);
  RegisterComponent<LevelConfig>(registry, "LevelConfig", &LevelConfig::Describe);
  RegisterComponent<CameraCtrl>(registry, "CameraCtrl");
  RegisterComponent<FeedbackMgr>(registry, "FeedbackMgr", &FeedbackMgr::Describe);
  RegisterComponent<Chest>(registry, "Chest", &Chest::Describe);
  RegisterComponent<EndLayer>(registry, "EndLayer", &EndLayer::Describe);
  RegisterComponent<FloatingLabel>(registry, "FloatingLabel", &FloatingLabel::Describe);
  RegisterComponent<CarryCountLabel>(registry, "CarryCountLabel", &CarryCountLabel::Describe);
  RegisterComponent<ParticleBurst>(registry, "ParticleBurst", &ParticleBurst::Describe);
  // The runner and what it meets.
  RegisterComponent<Player>(registry, "Player", &Player::Describe);
  RegisterComponent<Character>(registry, "Character", &Character::Describe);
  RegisterComponent<Platform>(registry, "Platform", &Platform::Describe);
  RegisterComponent<Star>(registry, "Star", &Star::Describe);
  RegisterComponent<Trampoline>(registry, "Trampoline", &Trampoline::Describe);
  // The screens.
  RegisterComponent<GameUI>(registry, "GameUI", &GameUI::Describe);
  RegisterComponent<StartUI>(registry, "StartUI", &StartUI::Describe);
  RegisterComponent<StoreUI>(registry, "StoreUI", &StoreUI::Describe);
  RegisterComponent<StoreAnimCtrl>(registry, "StoreAnimCtrl", &StoreAnimCtrl::Describe);
  RegisterComponent<SettingUI>(registry, "SettingUI", &SettingUI::Describe);
  RegisterComponent<BalanceUI>(registry, "BalanceUI", &BalanceUI::Describe);
  RegisterComponent<Confetti>(registry, "Confetti", &Confetti::Describe);
  RegisterComponent<RunGuide>(registry, "RunGuide", &RunGuide::Describe);
  RegisterComponent<GuidePrompt>(registry, "GuidePrompt", &GuidePrompt::Describe);
  RegisterComponent<SaveNotice>(registry, "SaveNotice");
}

// Code that builds templates needs this call rather than RegisterGameComponents alone, which
// leaves out the engine's own component types.
void RegisterAllComponents(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
}

}  // namespace brick
