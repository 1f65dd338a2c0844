// An advertisement SDK for tests: it raises each event exactly when the test says so.
//
// The SDK records every advertisement it creates, in order, with its unit id and what the game
// did with it (loads, shows, destroy). A Raise...() call sets the state a real SDK would (a
// raised "loaded" makes IsLoaded() true until Show()) and calls the handler. By default handlers
// run on the calling thread; after RaiseOnWorkerThread(true) each Raise runs its handler on a
// new thread and joins it before returning, as an SDK thread would call it. That thread binds
// no engine context; its log lines go where the creating thread's went when the SDK was made.
//
// Nothing is raised unless the test asks: Show() only records and clears the loaded state, and a
// destroyed interstitial still raises what the test raises (to script a misbehaving SDK).
// Main thread only, apart from the handlers.
#pragma once

#include "platform/sdk/ad_sdk.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class LogHub;
class ScriptedAdSdk;

class ScriptedRewardedAd : public RewardedAd {
 public:
  explicit ScriptedRewardedAd(const ScriptedAdSdk& sdk, std::string unitId);

  const std::string& unitId() const override { return unitId_; }
  void SetEvents(RewardedAdEvents events) override { events_ = std::move(events); }
  void Load(const AdRequest& request) override;
  bool IsLoaded() const override { return loaded_; }
  void Show() override;

  int loadCount() const { return loadCount_; }
  int showCount() const { return showCount_; }

  void RaiseLoaded();
  void RaiseFailedToLoad(const std::string& message);
  void RaiseOpening();
  void RaiseFailedToShow(const std::string& message);
  void RaiseUserEarnedReward(double amount, const std::string& type);
  void RaiseClosed();

 private:
  const ScriptedAdSdk& sdk_;
  std::string unitId_;
  RewardedAdEvents events_;
  bool loaded_ = false;
  int loadCount_ = 0;
  int showCount_ = 0;
};

class ScriptedInterstitialAd : public InterstitialAd {
 public:
  explicit ScriptedInterstitialAd(const ScriptedAdSdk& sdk, std::string unitId);

  const std::string& unitId() const override { return unitId_; }
  void SetEvents(InterstitialAdEvents events) override { events_ = std::move(events); }
  void Load(const AdRequest& request) override;
  bool IsLoaded() const override { return loaded_; }
  void Show() override;
  void Destroy() override;

  int loadCount() const { return loadCount_; }
  int showCount() const { return showCount_; }
  bool destroyed() const { return destroyed_; }

  void RaiseLoaded();
  void RaiseFailedToLoad(const std::string& message);
  void RaiseOpening();
  void RaiseClosed();
  void RaiseLeavingApplication();

 private:
  const ScriptedAdSdk& sdk_;
  std::string unitId_;
  InterstitialAdEvents events_;
  bool loaded_ = false;
  bool destroyed_ = false;
  int loadCount_ = 0;
  int showCount_ = 0;
};

// The test keeps the SDK alive as long as the advertisements it made.
class ScriptedAdSdk : public AdSdk {
 public:
  ScriptedAdSdk();
  ~ScriptedAdSdk() override;

  void Initialize(std::function<void()> onComplete) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override;

  // Calls every initialisation callback received so far (each once).
  void CompleteInitialization();
  int initializeCount() const { return initializeCount_; }

  // Every advertisement created, oldest first. Pointers stay valid as long as the SDK.
  const std::vector<std::shared_ptr<ScriptedRewardedAd>>& rewardedAds() const { return rewarded_; }
  const std::vector<std::shared_ptr<ScriptedInterstitialAd>>& interstitialAds() const {
    return interstitials_;
  }
  // The newest rewarded advertisement for `unitId`; null if none.
  ScriptedRewardedAd* LatestRewarded(const std::string& unitId) const;
  // The newest interstitial; null if none.
  ScriptedInterstitialAd* LatestInterstitial() const;

  void RaiseOnWorkerThread(bool onWorker) { onWorker_ = onWorker; }
  // Runs `handler` as the SDK raises events: here, or on a new thread that is joined.
  void Raise(const std::function<void()>& handler) const;

 private:
  std::vector<std::function<void()>> pendingInits_;
  std::vector<std::shared_ptr<ScriptedRewardedAd>> rewarded_;
  std::vector<std::shared_ptr<ScriptedInterstitialAd>> interstitials_;
  int initializeCount_ = 0;
  bool onWorker_ = false;
  std::shared_ptr<LogHub> log_;  // the worker's
};

}  // namespace engine
