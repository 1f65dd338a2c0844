// What templates may set on an animator.
#include "platform/anim/anim_assets.h"
#include "platform/anim/animator.h"
#include "platform/resources/component_registry.h"
#include "platform/resources/field_set.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator, "Animator", [](FieldSet<Animator>& f) {
  f.Property("controller", &Animator::SetController);
  f.Property("speed", &Animator::SetSpeed);
});

}  // namespace engine
