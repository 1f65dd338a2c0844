// The store's animation relay: sits on the node that carries the store's animator and turns the
// end of the closing animation into the store's pop.
//
// Contract: the animator's controller has a bool parameter "Close" that starts the closing
// animation (set by StoreUI::OnCloseClick), and the closing clip ends with an event calling
// "OnAnimationOver". Only that event takes the store off the screen stack, and only while a
// screen named "StoreUI" is open; other event names are ignored. Main thread only.
#pragma once

#include "platform/anim/animation_event_receiver.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <string_view>

namespace engine {
class Animator;
}  // namespace engine

namespace brick {

class StoreAnimCtrl : public engine::Component, public engine::AnimationEventReceiver {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<StoreAnimCtrl>& f);

  // The animator of the store's opening and closing animations; set in the store template.
  engine::Ref<engine::Animator> animator;

  // Pops the top screen if a screen named "StoreUI" is open; otherwise does nothing.
  void OnAnimationOver();

  void OnAnimationEvent(std::string_view function) override;
};

}  // namespace brick
