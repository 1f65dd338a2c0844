// A bounce pad. Its collider sits on a child tagged "Trampoline"; the runner's contact with it
// plays the pad's bounce and throws the runner up with elasticForce (the runner applies it).
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace engine {
class Animator;
}

namespace brick {

class Trampoline : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<Trampoline>& f);

  engine::Ref<engine::Animator> animator;  // boolean parameter "Bounce"
  float elasticForce = 400.0f;             // upward force given to the runner, newtons

  // Plays the bounce: "Bounce" is set and never cleared.
  void Bounce();
};

}  // namespace brick
