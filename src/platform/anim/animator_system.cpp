#include "platform/anim/animator_system.h"

namespace engine {

void AnimatorSystem::Advance(float) {}

}  // namespace engine
