#include "platform/tween/tween_manager.h"

namespace engine {

void TweenManager::Advance(float) {}

}  // namespace engine
