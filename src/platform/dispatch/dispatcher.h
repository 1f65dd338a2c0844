// The main-thread dispatcher: the one way work reaches the main thread from another thread.
//
// Any thread may Post(); the frame loop drains the queue at the start of each frame, on the
// main thread, in the order the work was posted. Work posted while draining runs next frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Dispatcher {
 public:
  // Queues `work` for the main thread. Thread-safe.
  void Post(std::function<void()> work);
  // Runs everything posted so far, in order. Main thread only. Returns how many ran.
  size_t Drain();
  // Number of items waiting. Thread-safe.
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace engine
