#include "platform/input/input.h"

namespace engine {

void Input::SetPointer(bool held, glm::vec2 position) {
  if (held && !rawHeld_) rawWentDown_ = true;
  rawHeld_ = held;
  rawPosition_ = position;
}

void Input::BeginFrame() {
  pressed_ = (rawHeld_ && !held_) || rawWentDown_;
  rawWentDown_ = false;
  released_ = !rawHeld_ && held_;
  held_ = rawHeld_;
  position_ = rawPosition_;
  wheel_ = rawWheel_;
  rawWheel_ = 0.0f;
}

}  // namespace engine
