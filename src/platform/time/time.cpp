#include "platform/time/time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float dt) {
  if (!(dt > 0.0f)) dt = 0.0f;  // also catches NaN
  deltaTime_ = std::min(dt, kMaxDeltaTime);
  time_ += deltaTime_;
}

}  // namespace engine
