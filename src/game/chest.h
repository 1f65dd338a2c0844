// The chest on the top layer of the finish tower. Opening it plays its opening animation.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace engine {
class Animator;
}  // namespace engine

namespace brick {

class Chest : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<Chest>& f);

  // Name of the animator's boolean parameter that plays the opening.
  static constexpr const char* kOpenParameter = "Open";

  // Set in the chest template; its controller has the boolean parameter "Open".
  engine::Ref<engine::Animator> animator;

  // Sets "Open" to true. Opening an open chest changes nothing.
  void Open();
};

}  // namespace brick
