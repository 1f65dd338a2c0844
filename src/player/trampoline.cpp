/*
 * Passes a bounce request on to the pad's animator, doing nothing when none is set, and registers
 * the template fields.
 */
#include "player/trampoline.h"

#include "platform/anim/animator.h"
#include "platform/resources/field_set.h"

namespace brick {

void Trampoline::Bounce() {
  if (engine::Animator* a = animator.get()) a->SetBool("Bounce", true);
}

void Trampoline::Describe(engine::FieldSet<Trampoline>& f) {
  f.Field("animator", &Trampoline::animator);
  f.Field("elasticForce", &Trampoline::elasticForce);
}

}  // namespace brick
