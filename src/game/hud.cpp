/*
 * Looks the HUD up by its screen name afresh on each call, caching nothing.
 */
#include "game/hud.h"

#include "platform/scene/game_object.h"
#include "services/ui_mgr.h"

namespace brick {

Hud* Hud::Find() {
  engine::GameObject* screen = UIMgr::Instance().FindUI(kScreenName);
  return screen ? screen->GetComponent<Hud>() : nullptr;
}

}  // namespace brick
