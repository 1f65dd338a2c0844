// The dispatcher under threads: many workers post at once while the main thread drains. The
// work itself writes to plain, unguarded state: it is only correct if every item runs on the
// draining thread, one at a time, which ThreadSanitizer checks in tools/tsan.sh.
#include "platform/dispatch/dispatcher.h"

#include "platform/sdk/event_relay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// One item of work as it ran.
struct Delivery {
  int worker;
  int sequence;
  std::thread::id thread;
};

using PostFn = std::function<void(std::function<void()>)>;

// Starts `workers` threads at once, each posting `count` numbered items through `post`, and
// drains `dispatcher` on the calling thread until every worker is done and nothing is left.
// Returns what ran, in the order it ran, and the sum of what Drain() reported.
std::vector<Delivery> PostWhileDraining(Dispatcher& dispatcher, const PostFn& post, int workers,
                                        int count, size_t& drained) {
  std::vector<Delivery> ran;  // written by the work only, on this thread
  std::atomic<int> finished{0};
  std::latch start(workers);
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      start.arrive_and_wait();
      for (int i = 0; i < count; ++i) {
        post([&ran, w, i] { ran.push_back({w, i, std::this_thread::get_id()}); });
      }
      finished.fetch_add(1);
    });
  }
  drained = 0;
  while (finished.load() < workers) {
    drained += dispatcher.Drain();
    std::this_thread::yield();
  }
  drained += dispatcher.Drain();  // what the last posts left
  for (std::thread& t : threads) t.join();
  return ran;
}

TEST(Dispatcher, WorkFromManyThreadsRunsOnceOnTheDrainingThreadInEachThreadsOrder) {
  constexpr int kWorkers = 8;
  constexpr int kCount = 2000;
  struct Route {
    const char* name;
    bool throughRelay;
  };
  for (const Route& route : {Route{"dispatcher", false}, Route{"event relay", true}}) {
    SCOPED_TRACE(route.name);
    Dispatcher dispatcher;
    EventRelay relay(dispatcher);
    PostFn post = [&](std::function<void()> work) {
      if (route.throughRelay) {
        relay.Post(std::move(work));
      } else {
        dispatcher.Post(std::move(work));
      }
    };
    size_t drained = 0;
    std::vector<Delivery> ran = PostWhileDraining(dispatcher, post, kWorkers, kCount, drained);

    ASSERT_EQ(ran.size(), size_t{kWorkers} * kCount);
    EXPECT_EQ(drained, ran.size());
    EXPECT_EQ(dispatcher.pending(), 0u);
    std::vector<int> next(kWorkers, 0);
    for (const Delivery& d : ran) {
      ASSERT_EQ(d.thread, std::this_thread::get_id()) << "worker " << d.worker;
      ASSERT_EQ(d.sequence, next[d.worker]) << "worker " << d.worker << " out of order";
      ++next[d.worker];
    }
  }
}

TEST(Dispatcher, WorkPostedDuringADrainWaitsForTheNextOne) {
  Dispatcher dispatcher;
  std::vector<const char*> ran;
  std::mutex mutex;
  std::condition_variable posted;
  bool workerPosted = false;
  std::thread worker;

  // The first item has a worker post while this drain is running, and posts one itself.
  dispatcher.Post([&] {
    ran.push_back("first");
    worker = std::thread([&] {
      dispatcher.Post([&] { ran.push_back("from the worker"); });
      std::lock_guard lock(mutex);
      workerPosted = true;
      posted.notify_one();
    });
    std::unique_lock lock(mutex);
    posted.wait(lock, [&] { return workerPosted; });
    dispatcher.Post([&] { ran.push_back("from the work"); });
  });
  EXPECT_EQ(dispatcher.Drain(), 1u);
  worker.join();
  EXPECT_EQ(ran, std::vector<const char*>{"first"});
  EXPECT_EQ(dispatcher.pending(), 2u);

  EXPECT_EQ(dispatcher.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<const char*>{"first", "from the worker", "from the work"}));
}

}  // namespace
}  // namespace engine
