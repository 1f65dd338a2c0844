// Hands events from SDK threads to a scene's main-thread dispatcher, until the receiver closes
// it.
//
// A component that subscribes to SDK events makes a relay on its scene's dispatcher, captures a
// shared_ptr to it in every handler, and closes it in OnDestroy. Work posted after Close() is
// dropped, so an SDK thread that raises an event late never touches a dispatcher that is gone.
// Work already posted still runs at the next drain: it must check that its receiver is alive
// (capture a Ref).
#pragma once

#include "platform/dispatch/dispatcher.h"

#include <functional>
#include <mutex>

namespace engine {

class EventRelay {
 public:
  // The dispatcher must outlive the relay or its Close(), whichever comes first.
  explicit EventRelay(Dispatcher& dispatcher) : dispatcher_(&dispatcher) {}
  EventRelay(const EventRelay&) = delete;
  EventRelay& operator=(const EventRelay&) = delete;

  // Queues `work` for the main thread; drops it once closed. Thread-safe.
  void Post(std::function<void()> work);
  // Stops posting. When it returns, no thread is posting or will post. Thread-safe.
  void Close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  Dispatcher* dispatcher_;  // null once closed
};

}  // namespace engine
