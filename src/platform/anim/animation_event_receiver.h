// What a component implements to hear the animation events of the animator on its object.
//
// When an animator's clip passes an event's time, the animator calls OnAnimationEvent with the
// event's function name on every active, enabled component of its own object that implements
// this interface, in the order the components were added (AnimatorSystem says when). A
// component picks the names it knows and ignores the rest:
//
//   class StoreAnimCtrl : public Component, public AnimationEventReceiver {
//     void OnAnimationEvent(std::string_view function) override {
//       if (function == "OnAnimationOver") OnAnimationOver();
//     }
//   };
#pragma once

#include <string_view>

namespace engine {

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // `function` is valid during the call only.
  virtual void OnAnimationEvent(std::string_view function) = 0;
};

}  // namespace engine
