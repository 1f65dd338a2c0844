/*
 * Turns one animation event, matched by its name, into a pop of the top screen, and does nothing
 * if the store is no longer open.
 */
#include "ui/store_anim_ctrl.h"

#include "platform/anim/animator.h"
#include "platform/resources/field_set.h"
#include "services/ui_mgr.h"
#include "ui/store_ui.h"

namespace brick {

void StoreAnimCtrl::OnAnimationOver() {
  UIMgr& screens = UIMgr::Instance();
  if (screens.HasUI(StoreUI::kName)) screens.Pop();
}

void StoreAnimCtrl::OnAnimationEvent(std::string_view function) {
  if (function == "OnAnimationOver") OnAnimationOver();
}

void StoreAnimCtrl::Describe(engine::FieldSet<StoreAnimCtrl>& f) {
  f.Field("animator", &StoreAnimCtrl::animator);
}

}  // namespace brick
