/*
 * Turns raw reports that arrive at any time into values that hold for one frame; BeginFrame must
 * compare the raw state with the last frame's held_ before overwriting it.
 */
#include "platform/input/input.h"

namespace engine {

void Input::SetPointer(bool held, glm::vec2 position) {
  if (held && !rawHeld_) rawWentDown_ = true;
  rawHeld_ = held;
  rawPosition_ = position;
}

void Input::AddNavigation(NavigationKey key) {
  rawNavigation_.push_back(key);
}

void Input::SetHoldToggle(bool on) {
  holdToggle_ = on;
  latched_ = false;
}

void Input::ClaimPress() {
  // BeginFrame has already flipped the latch for this press, so clearing it leaves the hold off
  // whichever way it went.
  if (pressed_) latched_ = false;
}

void Input::BeginFrame() {
  // A tap that goes down and up between two samples leaves rawHeld_ false, but rawWentDown_ still
  // makes it a press; held_ and released_ stay false for it.
  pressed_ = (rawHeld_ && !held_) || rawWentDown_;
  rawWentDown_ = false;
  released_ = !rawHeld_ && held_;
  held_ = rawHeld_;
  position_ = rawPosition_;
  wheel_ = rawWheel_;
  rawWheel_ = 0.0f;
  navigation_.swap(rawNavigation_);
  rawNavigation_.clear();
  if (holdToggle_ && pressed_) latched_ = !latched_;
}

}  // namespace engine
