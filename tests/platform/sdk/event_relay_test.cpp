/*
 * Races four posting threads against Close to check that no task enters the dispatcher after it
 * returns, while the tasks accepted earlier can still be drained.
 */
#include "platform/sdk/event_relay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(EventRelay, NothingReachesTheDispatcherOnceClosed) {
  Dispatcher dispatcher;
  auto relay = std::make_shared<EventRelay>(dispatcher);
  std::atomic<bool> stop{false};
  std::vector<std::thread> posters;
  for (int i = 0; i < 4; ++i) {
    posters.emplace_back([relay, &stop] {
      while (!stop) relay->Post([] {});
    });
  }
  while (dispatcher.pending() < 100) std::this_thread::yield();
  relay->Close();
  size_t atClose = dispatcher.pending();
  // The posters keep running through this pause, so a relay that still let posts through would
  // raise the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(dispatcher.pending(), atClose) << "a post landed after Close returned";
  stop = true;
  for (auto& t : posters) t.join();
  EXPECT_TRUE(relay->closed());
  EXPECT_EQ(dispatcher.Drain(), atClose);
}

}  // namespace
}  // namespace engine
