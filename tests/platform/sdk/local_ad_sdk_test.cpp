/*
 * Exercises loading, showing, closing and refusing local advertisements, with time moved by the
 * tests themselves. The handlers from EventLog append each event as text, and the tests compare
 * the resulting order. Events come on the SDK's own thread but before the causing call returns, so
 * the log can be read straight away without waiting. The quick settings fix the arithmetic: 0.5 s
 * to load, 3 s to the reward, 1 s of lingering and 2 s for an interstitial.
 */
#include "platform/sdk/local_ad_sdk.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Records the events of one advertisement, and the thread each came on.
class EventLog {
 public:
  // The handlers keep a pointer to this log, so it has to stay alive as long as events can still
  // arrive.
  RewardedAdEvents Rewarded() {
    return {
        .loaded = [this] { Add("loaded"); },
        .failedToLoad = [this](const std::string& m) { Add("failedToLoad:" + m); },
        .opening = [this] { Add("opening"); },
        .failedToShow = [this](const std::string& m) { Add("failedToShow:" + m); },
        .userEarnedReward =
            [this](double amount, const std::string& type) {
              Add("reward:" + DoubleText(amount) + " " + type);
            },
        .closed = [this] { Add("closed"); },
    };
  }
  InterstitialAdEvents Interstitial() {
    return {
        .loaded = [this] { Add("loaded"); },
        .failedToLoad = [this](const std::string& m) { Add("failedToLoad:" + m); },
        .opening = [this] { Add("opening"); },
        .closed = [this] { Add("closed"); },
        .leavingApplication = [this] { Add("leaving"); },
    };
  }
  void Add(const std::string& what) {
    // Events are added on the SDK's thread and read on the test's. Both vectors grow under one
    // lock, so an index names the same event in each.
    std::lock_guard lock(mutex_);
    events_.push_back(what);
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, which the caller can walk through while further events
    // are added.
    return events_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

using Events = std::vector<std::string>;

LocalAdSdkSettings QuickSettings() {
  LocalAdSdkSettings s;
  s.loadSeconds = 0.5f;
  s.rewardedSeconds = 3.0f;
  s.lingerSeconds = 1.0f;
  s.interstitialSeconds = 2.0f;
  return s;
}

// Advances in frames of 0.1 s for `seconds`.
void AdvanceFor(LocalAdSdk& sdk, float seconds) {
  // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole number
  // does not lose one: 1.9 s gives 19 frames.
  int frames = static_cast<int>(seconds * 10.0f + 0.5f);
  for (int i = 0; i < frames; ++i) sdk.Advance(0.1f);
}

TEST(LocalAdSdk, RaisesEveryEventOnItsWorkerThreadBeforeTheCallReturns) {
  auto sdk = LocalAdSdk::Create(QuickSettings());
  EventLog log;
  std::thread::id initThread;
  sdk->Initialize([&] { initThread = std::this_thread::get_id(); });
  auto ad = sdk->CreateRewardedAd("unit");
  ad->SetEvents(log.Rewarded());
  ad->Load(AdRequest{});

  // A step of zero runs the initialization handler without using up any of the 0.5 s load time.
  sdk->Advance(0.0f);
  // A default thread id stands for no thread, so this shows that the handler ran at all; the next
  // line shows that it ran elsewhere.
  EXPECT_NE(initThread, std::thread::id());
  EXPECT_NE(initThread, std::this_thread::get_id());
  AdvanceFor(*sdk, 0.4f);
  EXPECT_TRUE(log.events().empty()) << "loaded before its load time";
  EXPECT_FALSE(ad->IsLoaded());
  // The fifth frame brings the total from 0.4 s to the load time of 0.5 s.
  AdvanceFor(*sdk, 0.1f);
  EXPECT_EQ(log.events(), Events{"loaded"});
  EXPECT_TRUE(ad->IsLoaded());

  ad->Show();
  EXPECT_EQ(log.events(), (Events{"loaded", "opening"}));
  for (std::thread::id t : log.threads()) EXPECT_EQ(t, initThread);
}

TEST(LocalAdSdk, LoadOutcomesFollowTheRatesAndTheSeed) {
  struct Case {
    float fill;
    float failure;
    const char* expected;  // every outcome, or null for a mix
  };
  // The third row shows that a failure rate of 1 wins over a fill rate of 1.
  const Case cases[] = {
      {1.0f, 0.0f, "loaded"},
      {0.0f, 0.0f, "failedToLoad:No fill"},
      {1.0f, 1.0f, "failedToLoad:Network error"},
      {0.5f, 0.2f, nullptr},
  };
  for (const Case& c : cases) {
    // Each call builds a new SDK with the same seed, so two calls can be compared. All 40
    // advertisements share one log, which makes the order of their outcomes part of the
    // comparison.
    auto outcomes = [&] {
      LocalAdSdkSettings s = QuickSettings();
      s.fillRate = c.fill;
      s.failureRate = c.failure;
      s.seed = 42;
      auto sdk = LocalAdSdk::Create(s);
      EventLog log;
      // Keeps the advertisements alive while their loads are pending.
      std::vector<std::shared_ptr<RewardedAd>> ads;
      for (int i = 0; i < 40; ++i) {
        ads.push_back(sdk->CreateRewardedAd("unit"));
        ads.back()->SetEvents(log.Rewarded());
        ads.back()->Load(AdRequest{});
      }
      AdvanceFor(*sdk, 0.5f);
      return log.events();
    };
    Events first = outcomes();
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(outcomes(), first) << "the same seed gives the same outcomes";
    if (c.expected) {
      for (const std::string& e : first) EXPECT_EQ(e, c.expected) << c.fill << " " << c.failure;
    } else {
      auto count = [&](const char* what) { return std::count(first.begin(), first.end(), what); };
      EXPECT_GT(count("loaded"), 0);
      EXPECT_GT(count("failedToLoad:No fill"), 0);
      EXPECT_GT(count("failedToLoad:Network error"), 0);
    }
  }
}

TEST(LocalAdSdk, RewardedOverlayCountsDownGrantsTheRewardAndClosesItself) {
  auto sdk = LocalAdSdk::Create(QuickSettings());
  EventLog log;
  auto ad = sdk->CreateRewardedAd("unit-r");
  ad->SetEvents(log.Rewarded());
  ad->Load(AdRequest{});
  AdvanceFor(*sdk, 0.5f);
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded()) << "an advertisement is shown once";

  // This is a copy of the overlay at this moment; the later checks fetch it again to see the
  // countdown.
  AdOverlay o = sdk->overlay();
  EXPECT_EQ(o.kind, AdOverlayKind::Rewarded);
  EXPECT_EQ(o.unitId, "unit-r");
  EXPECT_FLOAT_EQ(o.secondsLeft, 3.0f);
  AdvanceFor(*sdk, 2.0f);
  // Twenty steps of 0.1 s add up with rounding, so about 1 s is left of the 3, not exactly 1.
  EXPECT_NEAR(sdk->overlay().secondsLeft, 1.0f, 1e-4);
  EXPECT_FALSE(sdk->overlay().rewardGranted);
  // The reward comes when the countdown reaches 0. The overlay then stays open for the 1 s of
  // lingering, and "closed" is raised only after that.
  AdvanceFor(*sdk, 1.0f);
  EXPECT_TRUE(sdk->overlay().rewardGranted);
  EXPECT_EQ(sdk->overlay().secondsLeft, 0.0f);
  EXPECT_EQ(log.events(), (Events{"loaded", "opening", "reward:1 Reward"}));
  AdvanceFor(*sdk, 1.0f);
  EXPECT_FALSE(sdk->overlay().open());
  EXPECT_EQ(log.events(), (Events{"loaded", "opening", "reward:1 Reward", "closed"}));
}

TEST(LocalAdSdk, CloseButtonClosesEarlyWithoutTheReward) {
  auto sdk = LocalAdSdk::Create(QuickSettings());
  EventLog log;
  auto ad = sdk->CreateRewardedAd("unit");
  ad->SetEvents(log.Rewarded());
  ad->Load(AdRequest{});
  AdvanceFor(*sdk, 0.5f);
  ad->Show();
  AdvanceFor(*sdk, 1.0f);
  // Pressed after 1 of the 3 seconds. The 5 s that follow go well past the reward time and show
  // that the countdown has stopped.
  sdk->PressClose();
  EXPECT_FALSE(sdk->overlay().open());
  AdvanceFor(*sdk, 5.0f);
  EXPECT_EQ(log.events(), (Events{"loaded", "opening", "closed"}));
}

TEST(LocalAdSdk, InterstitialShowsForItsTimeAndADestroyedOneStaysSilent) {
  auto sdk = LocalAdSdk::Create(QuickSettings());
  EventLog shown;
  auto ad = sdk->CreateInterstitialAd("unit-i");
  ad->SetEvents(shown.Interstitial());
  ad->Load(AdRequest{});
  AdvanceFor(*sdk, 0.5f);
  ad->Show();
  EXPECT_EQ(sdk->overlay().kind, AdOverlayKind::Interstitial);
  // Nineteen frames leave the overlay open just short of its 2 s; one more closes it.
  AdvanceFor(*sdk, 1.9f);
  EXPECT_TRUE(sdk->overlay().open());
  AdvanceFor(*sdk, 0.1f);
  EXPECT_FALSE(sdk->overlay().open());
  EXPECT_EQ(shown.events(), (Events{"loaded", "opening", "closed"}));

  EventLog dropped;
  auto other = sdk->CreateInterstitialAd("unit-i");
  other->SetEvents(dropped.Interstitial());
  other->Load(AdRequest{});
  // Destroyed while its load is still pending, so the load time passes below without any event.
  other->Destroy();
  AdvanceFor(*sdk, 1.0f);
  EXPECT_TRUE(dropped.events().empty());
  EXPECT_FALSE(other->IsLoaded());
}

TEST(LocalAdSdk, ShowingWhatIsNotReadyOrOverAnotherAdFailsToShow) {
  ScopedLogCapture capture;
  auto sdk = LocalAdSdk::Create(QuickSettings());
  EventLog first;
  EventLog second;
  auto a = sdk->CreateRewardedAd("a");
  auto b = sdk->CreateRewardedAd("b");
  a->SetEvents(first.Rewarded());
  b->SetEvents(second.Rewarded());
  a->Show();
  EXPECT_EQ(first.events(), Events{"failedToShow:Ad not ready"});
  a->Load(AdRequest{});
  b->Load(AdRequest{});
  AdvanceFor(*sdk, 0.5f);
  a->Show();
  // This advertisement has loaded, so the refusal is due only to the other one being open, and
  // that one stays on screen.
  b->Show();
  EXPECT_EQ(second.events(), (Events{"loaded", "failedToShow:Another ad is showing"}));
  EXPECT_EQ(sdk->overlay().unitId, "a");
}

TEST(LocalAdSdk, HandlersMayCallBackIntoTheSdk) {
  auto sdk = LocalAdSdk::Create(QuickSettings());
  EventLog log;
  auto ad = sdk->CreateRewardedAd("unit");
  RewardedAdEvents events = log.Rewarded();
  // Shows itself as soon as it has loaded, from the SDK's thread.
  events.loaded = [&log, raw = ad.get()] {
    log.Add("loaded");
    // Runs inside a handler on the SDK's thread, so Show must not wait for that same thread. Its
    // "opening" event still arrives before Advance returns.
    raw->Show();
  };
  ad->SetEvents(events);
  ad->Load(AdRequest{});
  AdvanceFor(*sdk, 0.5f);
  EXPECT_EQ(log.events(), (Events{"loaded", "opening"}));
  EXPECT_TRUE(sdk->overlay().open());
}

TEST(LocalAdSdk, RefusesBadSettingsAndKeepsTheOldOnes) {
  ScopedLogCapture capture;
  LocalAdSdkSettings s = QuickSettings();
  s.fillRate = -1.0f;
  auto sdk = LocalAdSdk::Create(s);
  EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
  // NaN is neither below nor above a limit, so a check that only looks for values out of range
  // would accept it.
  sdk->SetFailureRate(std::nanf(""));
  sdk->SetLoadSeconds(-2.0f);
  sdk->Advance(-0.1f);
  // One error from creation and one from each of the three refused calls make 4. The refused
  // negative step leaves the time at 0.
  EXPECT_EQ(capture->Count(LogLevel::Error), 4u);
  EXPECT_EQ(sdk->time(), 0.0);

  EventLog log;
  auto ad = sdk->CreateRewardedAd("unit");
  ad->SetEvents(log.Rewarded());
  ad->Load(AdRequest{});
  AdvanceFor(*sdk, 0.5f);
  EXPECT_EQ(log.events(), Events{"loaded"}) << "the default fill rate, failure rate and delay";
}

}  // namespace
}  // namespace engine
