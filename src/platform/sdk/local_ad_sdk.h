// The advertisement SDK of the desktop and headless builds: a simulated network and an
// advertisement overlay that the front end draws.
//
// Contract:
// - Time. The SDK has a clock of its own, in simulated seconds, moved only by Advance(dt).
//   Whoever owns the SDK calls Advance once per frame with the frame time, right after
//   Scene::Step: the desktop front end and the headless runner do; a test calls it when it
//   likes. Nothing reads a wall clock, so the same frame times give the same run.
// - Loads. Load() draws its outcome at once from a seeded generator (PCG32), so outcomes follow
//   the order of the calls: a network failure with probability failureRate, else an
//   advertisement with probability fillRate, else "no fill". The outcome is raised loadSeconds
//   later. Initialize() completes at the next Advance.
// - Threads. Every event is raised on the SDK's own worker thread, as a real SDK may raise them;
//   the call that produces events (Advance, Show, PressClose) waits until the worker has raised
//   them all, so a run does not depend on thread timing. Handlers run while that call waits;
//   they may call back into the SDK (those calls run inline on the worker).
//   In a browser, which gives the game one thread, the batch runs on the calling thread
//   instead, with the same order and the same waits.
// - Overlay. Showing an advertisement opens the overlay. A rewarded advertisement counts down
//   rewardedSeconds, then grants the reward (userEarnedReward) and closes itself lingerSeconds
//   later; an interstitial counts down interstitialSeconds and closes. PressClose() closes either
//   at once; a rewarded one closed before its countdown ends grants nothing. A headless run that
//   keeps calling Advance waits every overlay out, reward included.
//
// Create it with Create(); advertisement objects keep the SDK alive. Main thread only, apart from
// what handlers do on the worker. The worker never reaches an engine context: it is handed the
// log it writes to when the SDK is created.
#pragma once

#include "platform/sdk/ad_sdk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class LogHub;

struct LocalAdSdkSettings {
  float loadSeconds = 0.5f;          // from Load() to loaded or failed to load
  float fillRate = 1.0f;             // share of answered loads that get an advertisement, 0 to 1
  float failureRate = 0.0f;          // share of loads that fail as if offline, 0 to 1
  float rewardedSeconds = 5.0f;      // countdown of a rewarded advertisement to its reward
  float lingerSeconds = 1.0f;        // a rewarded advertisement stays open after its reward
  float interstitialSeconds = 3.0f;  // how long an interstitial stays open
  double rewardAmount = 1.0;
  std::string rewardType = "Reward";
  uint64_t seed = 1;  // of the load outcomes
  // Where the worker's log lines go; null at Create takes the log of the engine context bound
  // to the creating thread (or, with none bound, the console only).
  std::shared_ptr<LogHub> log;
};

enum class AdOverlayKind { None, Rewarded, Interstitial };

// What the front end draws over the game while an advertisement shows.
struct AdOverlay {
  AdOverlayKind kind = AdOverlayKind::None;
  std::string unitId;
  // Seconds until the reward (rewarded) or until it closes (interstitial); 0 once reached.
  float secondsLeft = 0.0f;
  bool rewardGranted = false;
  bool open() const { return kind != AdOverlayKind::None; }
};

class LocalAdSdk : public AdSdk, public std::enable_shared_from_this<LocalAdSdk> {
 public:
  // Messages of the events it raises.
  static constexpr const char* kNoFillMessage = "No fill";
  static constexpr const char* kNetworkErrorMessage = "Network error";
  static constexpr const char* kNotReadyMessage = "Ad not ready";
  static constexpr const char* kBusyMessage = "Another ad is showing";

  static std::shared_ptr<LocalAdSdk> Create(LocalAdSdkSettings settings = {});
  ~LocalAdSdk() override;
  LocalAdSdk(const LocalAdSdk&) = delete;
  LocalAdSdk& operator=(const LocalAdSdk&) = delete;

  void Initialize(std::function<void()> onComplete) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override;

  // Moves the SDK's clock on by `dt` seconds (0 or more): finishes due loads and runs the
  // overlay's countdown, raising their events before it returns.
  void Advance(float dt);
  // Simulated seconds advanced so far.
  double time() const;

  // The overlay as it is now (a copy).
  AdOverlay overlay() const;
  // The overlay's close button: closes the advertisement on screen, if any.
  void PressClose();

  // Change the network's behaviour for loads started from now on. Rates above 1 count as 1; a
  // negative or non-finite value is refused (logged). Create() treats its settings the same way.
  void SetFillRate(float rate);
  void SetFailureRate(float rate);
  void SetLoadSeconds(float seconds);

 private:
  struct Impl;
  struct AdState;
  class LocalRewardedAd;
  class LocalInterstitialAd;

 public:
  // Use Create(); the key keeps everyone else from constructing one.
  class Key {
    friend class LocalAdSdk;
    Key() = default;
  };
  LocalAdSdk(Key, LocalAdSdkSettings settings);

 private:
  void ShowAd(const std::shared_ptr<AdState>& ad);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
