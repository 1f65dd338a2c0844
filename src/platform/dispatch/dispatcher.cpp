/*
 * Collects work from other threads under a mutex and runs it in batches on the thread that drains.
 */
#include "platform/dispatch/dispatcher.h"

namespace engine {

void Dispatcher::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

size_t Dispatcher::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole queue lets the work run unlocked, so it may call Post itself.
    batch.swap(queue_);
  }
  for (auto& work : batch) work();
  return batch.size();
}

size_t Dispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace engine
