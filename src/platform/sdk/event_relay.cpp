#include "platform/sdk/event_relay.h"

#include <utility>

namespace engine {

void EventRelay::Post(std::function<void()> work) {
  // Held while posting, so that Close() waits for a post in progress.
  std::lock_guard lock(mutex_);
  if (dispatcher_) dispatcher_->Post(std::move(work));
}

void EventRelay::Close() {
  std::lock_guard lock(mutex_);
  dispatcher_ = nullptr;
}

bool EventRelay::closed() const {
  std::lock_guard lock(mutex_);
  return dispatcher_ == nullptr;
}

}  // namespace engine
