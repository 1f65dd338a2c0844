// Advertisement SDK events raised on several SDK threads at once, handed to the main thread
// through an event relay and recorded there by the analytics SDK, as the game's managers do.
//
// Each LocalAdSdk is driven by a thread of its own (its owner, as the frame loop owns the game's
// SDK) through a fixed script of loads and shows, so several worker threads raise events while
// the main thread drains. Whatever arrives on the main thread is written to plain state and to
// the analytics SDK, which only the main thread may touch; ThreadSanitizer checks that in
// tools/tsan.sh.
#include "platform/dispatch/dispatcher.h"
#include "platform/sdk/event_relay.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/sdk/local_analytics_sdk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Events = std::vector<std::string>;

constexpr float kFrame = 0.1f;

LocalAdSdkSettings ScriptSettings(uint64_t seed) {
  LocalAdSdkSettings s;
  s.loadSeconds = 0.1f;  // one frame
  s.rewardedSeconds = 0.2f;
  s.lingerSeconds = 0.1f;
  s.interstitialSeconds = 0.2f;
  s.seed = seed;
  return s;
}

// What one round of the script raises: a rewarded advertisement watched to its reward, then an
// interstitial.
const Events kRound = {"rewarded loaded",    "rewarded opening",    "rewarded reward",
                       "rewarded closed",    "interstitial loaded", "interstitial opening",
                       "interstitial closed"};

// The game side of the test: the relay the SDK threads post to, and what reached the main
// thread. `Raise` runs on an SDK thread.
class MainThreadReceiver {
 public:
  MainThreadReceiver()
      : relay_(std::make_shared<EventRelay>(dispatcher_)),
        analytics_(LocalAnalyticsSdk::CreateInMemory(nullptr)),
        main_(std::this_thread::get_id()) {
    analytics_->Start("app", "channel");
  }

  // Notes the raising thread and hands the event to the main thread.
  void Raise(int sdk, const std::string& what) {
    {
      std::lock_guard lock(mutex_);
      raisingThreads_.insert(std::this_thread::get_id());
    }
    relay_->Post([this, sdk, what] { Receive(sdk, what); });
  }

  size_t Drain() { return dispatcher_.Drain(); }
  EventRelay& relay() { return *relay_; }
  const std::map<int, Events>& received() const { return received_; }
  size_t receivedCount() const { return receivedCount_; }
  bool allOnMainThread() const { return allOnMain_; }
  std::set<std::thread::id> raisingThreads() const {
    std::lock_guard lock(mutex_);
    return raisingThreads_;
  }
  // The analytics events recorded for `sdk`, in the order of the table.
  Events RecordedFor(int sdk) const {
    Events out;
    for (const AnalyticsRecord& r : analytics_->Records()) {
      if (r.kind != "event") continue;
      if (nlohmann::json::parse(r.detail).value("sdk", "") == std::to_string(sdk)) {
        out.push_back(r.name);
      }
    }
    return out;
  }

 private:
  // Main thread only: plain members, no lock.
  void Receive(int sdk, const std::string& what) {
    allOnMain_ = allOnMain_ && std::this_thread::get_id() == main_;
    received_[sdk].push_back(what);
    ++receivedCount_;
    analytics_->OnEvent(what, {{"sdk", std::to_string(sdk)}});
  }

  Dispatcher dispatcher_;
  std::shared_ptr<EventRelay> relay_;
  std::unique_ptr<LocalAnalyticsSdk> analytics_;
  std::thread::id main_;
  std::map<int, Events> received_;
  size_t receivedCount_ = 0;
  bool allOnMain_ = true;
  mutable std::mutex mutex_;
  std::set<std::thread::id> raisingThreads_;
};

// Runs `rounds` rounds of the script on a LocalAdSdk of its own, on the calling thread.
void RunScript(int index, int rounds, MainThreadReceiver& receiver) {
  auto sdk = LocalAdSdk::Create(ScriptSettings(index + 1));
  auto raise = [&receiver, index](const char* what) {
    return [&receiver, index, what] { receiver.Raise(index, what); };
  };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) sdk->Advance(kFrame);
  };
  for (int round = 0; round < rounds; ++round) {
    auto rewarded = sdk->CreateRewardedAd("rewarded");
    RewardedAdEvents rewardedEvents;
    rewardedEvents.loaded = raise("rewarded loaded");
    rewardedEvents.opening = raise("rewarded opening");
    rewardedEvents.userEarnedReward = [r = raise("rewarded reward")](double, const std::string&) {
      r();
    };
    rewardedEvents.closed = raise("rewarded closed");
    rewarded->SetEvents(std::move(rewardedEvents));
    rewarded->Load(AdRequest{});
    frames(1);
    rewarded->Show();
    frames(3);  // the reward after two frames, closed one later

    auto interstitial = sdk->CreateInterstitialAd("interstitial");
    InterstitialAdEvents interstitialEvents;
    interstitialEvents.loaded = raise("interstitial loaded");
    interstitialEvents.opening = raise("interstitial opening");
    interstitialEvents.closed = raise("interstitial closed");
    interstitial->SetEvents(std::move(interstitialEvents));
    interstitial->Load(AdRequest{});
    frames(1);
    interstitial->Show();
    frames(2);
    interstitial->Destroy();
  }
}

// Starts one script thread per SDK, all at once. The caller drains and joins.
std::vector<std::thread> StartScripts(int sdks, int rounds, MainThreadReceiver& receiver,
                                      std::atomic<int>& finished) {
  std::vector<std::thread> threads;
  auto start = std::make_shared<std::latch>(sdks);
  for (int i = 0; i < sdks; ++i) {
    threads.emplace_back([&receiver, &finished, start, i, rounds] {
      start->arrive_and_wait();
      RunScript(i, rounds, receiver);
      finished.fetch_add(1);
    });
  }
  return threads;
}

Events Repeat(const Events& round, int times) {
  Events out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), round.begin(), round.end());
  return out;
}

TEST(SdkThreads, AdEventsOfSeveralSdksReachTheMainThreadInOrderAndAreRecordedThere) {
  constexpr int kSdks = 4;
  constexpr int kRounds = 25;
  MainThreadReceiver receiver;
  std::atomic<int> finished{0};
  std::vector<std::thread> scripts = StartScripts(kSdks, kRounds, receiver, finished);
  while (finished.load() < kSdks) {
    receiver.Drain();
    std::this_thread::yield();
  }
  for (std::thread& t : scripts) t.join();
  receiver.Drain();

  EXPECT_TRUE(receiver.allOnMainThread());
  EXPECT_EQ(receiver.receivedCount(), kSdks * kRounds * kRound.size());
  const Events expected = Repeat(kRound, kRounds);
  for (int i = 0; i < kSdks; ++i) {
    SCOPED_TRACE(i);
    auto it = receiver.received().find(i);
    ASSERT_NE(it, receiver.received().end());
    EXPECT_EQ(it->second, expected);
    EXPECT_EQ(receiver.RecordedFor(i), expected);
  }
  // The SDKs raised on their workers, never on the main thread. (How many distinct workers is
  // not asked: a thread that has ended can hand its id on to the next one.)
  std::set<std::thread::id> raising = receiver.raisingThreads();
  EXPECT_FALSE(raising.empty());
  EXPECT_EQ(raising.count(std::this_thread::get_id()), 0u);
}

TEST(SdkThreads, ClosingTheRelayMidStreamDropsEveryLaterEventAndKeepsEachSdksOrder) {
  constexpr int kSdks = 4;
  constexpr int kRounds = 40;
  MainThreadReceiver receiver;
  std::atomic<int> finished{0};
  std::vector<std::thread> scripts = StartScripts(kSdks, kRounds, receiver, finished);
  // Let some events through, then close while the scripts are still raising.
  while (receiver.receivedCount() < 20) {
    receiver.Drain();
    std::this_thread::yield();
  }
  receiver.relay().Close();
  receiver.Drain();  // what was posted before Close still arrives
  const size_t atClose = receiver.receivedCount();
  for (std::thread& t : scripts) t.join();
  receiver.Drain();

  EXPECT_EQ(receiver.receivedCount(), atClose) << "an event arrived after the relay closed";
  EXPECT_TRUE(receiver.allOnMainThread());
  const Events all = Repeat(kRound, kRounds);
  for (const auto& [sdk, events] : receiver.received()) {
    SCOPED_TRACE(sdk);
    ASSERT_LE(events.size(), all.size());
    EXPECT_EQ(events, Events(all.begin(), all.begin() + events.size())) << "not a prefix";
    EXPECT_EQ(receiver.RecordedFor(sdk), events);
  }
}

}  // namespace
}  // namespace engine
