/*
 * Runs the start-up sequence at most once per component, whether Awake or the static RunStartUp
 * gets there first.
 */
#include "game/main.h"

#include "data/global.h"
#include "data/setting_saver.h"
#include "game/hud.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "services/ui_mgr.h"

namespace brick {

void Main::Awake() {
  StartUp();
}

void Main::StartUp() {
  if (_started) return;
  // Set before the work, so a call arriving while it runs returns at once.
  _started = true;
  Global::Instance().Init();
  scene().input().SetHoldToggle(GameSaveData::SettingSaver::IsHoldToggleOpen());
  UIMgr& ui = UIMgr::Instance();
  ui.BindScene(gameObject());
  ui.Push(Hud::kScreenName);
}

void Main::RunStartUp(engine::Scene& scene) {
  if (Main* main = scene.FindObjectOfType<Main>()) main->StartUp();
}

}  // namespace brick
