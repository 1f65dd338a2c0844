#include "player/trampoline.h"

#include "platform/anim/animator.h"
#include "platform/resources/component_registry.h"

namespace brick {

void Trampoline::Bounce() {
  if (engine::Animator* a = animator.get()) a->SetBool("Bounce", true);
}

}  // namespace brick

ENGINE_REGISTER_COMPONENT(brick::Trampoline, "Trampoline",
                          [](engine::FieldSet<brick::Trampoline>& f) {
                            f.Field("animator", &brick::Trampoline::animator);
                            f.Field("elasticForce", &brick::Trampoline::elasticForce);
                          });
