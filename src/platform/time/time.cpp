/*
 * Starts a frame: bounds its length, scales it and adds it to simulated time.
 */
#include "platform/time/time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float dt) {
  if (!(dt > 0.0f)) dt = 0.0f;  // also catches NaN
  unscaledDeltaTime_ = std::min(dt, kMaxDeltaTime);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
}

}  // namespace engine
