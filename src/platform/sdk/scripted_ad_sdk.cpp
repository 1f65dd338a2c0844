/*
 * Plays the part of an advertisement SDK under a test's control. The SDK creates and keeps the
 * advertisements, the game sets handlers on them, and the test calls their Raise methods, which
 * update the loaded state and then pass the handler to ScriptedAdSdk::Raise. That one method
 * decides which thread the handler runs on, and in both modes it returns only after the handler
 * has finished.
 */
#include "platform/sdk/scripted_ad_sdk.h"

#include "platform/log/log.h"

#include <thread>
#include <utility>

namespace engine {

ScriptedRewardedAd::ScriptedRewardedAd(const ScriptedAdSdk& sdk, std::string unitId)
    : sdk_(sdk), unitId_(std::move(unitId)) {}

void ScriptedRewardedAd::Load(const AdRequest&) {
  ++loadCount_;
}

void ScriptedRewardedAd::Show() {
  ++showCount_;
  loaded_ = false;
}

void ScriptedRewardedAd::RaiseLoaded() {
  loaded_ = true;
  // The state is set before the handler runs, so a handler that asks IsLoaded() already sees true.
  // An event without a handler is skipped, as calling an empty std::function would throw.
  if (events_.loaded) sdk_.Raise(events_.loaded);
}

void ScriptedRewardedAd::RaiseFailedToLoad(const std::string& message) {
  loaded_ = false;
  // Capturing by reference is enough here, because Raise does not return before the handler is
  // done.
  if (events_.failedToLoad) sdk_.Raise([&] { events_.failedToLoad(message); });
}

void ScriptedRewardedAd::RaiseOpening() {
  if (events_.opening) sdk_.Raise(events_.opening);
}

void ScriptedRewardedAd::RaiseFailedToShow(const std::string& message) {
  if (events_.failedToShow) sdk_.Raise([&] { events_.failedToShow(message); });
}

void ScriptedRewardedAd::RaiseUserEarnedReward(double amount, const std::string& type) {
  if (events_.userEarnedReward) sdk_.Raise([&] { events_.userEarnedReward(amount, type); });
}

void ScriptedRewardedAd::RaiseClosed() {
  if (events_.closed) sdk_.Raise(events_.closed);
}

ScriptedInterstitialAd::ScriptedInterstitialAd(const ScriptedAdSdk& sdk, std::string unitId)
    : sdk_(sdk), unitId_(std::move(unitId)) {}

void ScriptedInterstitialAd::Load(const AdRequest&) {
  ++loadCount_;
}

void ScriptedInterstitialAd::Show() {
  ++showCount_;
  loaded_ = false;
}

void ScriptedInterstitialAd::Destroy() {
  // The flag only records the call: a later RaiseLoaded() makes IsLoaded() true again.
  destroyed_ = true;
  loaded_ = false;
}

void ScriptedInterstitialAd::RaiseLoaded() {
  loaded_ = true;
  if (events_.loaded) sdk_.Raise(events_.loaded);
}

void ScriptedInterstitialAd::RaiseFailedToLoad(const std::string& message) {
  loaded_ = false;
  if (events_.failedToLoad) sdk_.Raise([&] { events_.failedToLoad(message); });
}

void ScriptedInterstitialAd::RaiseOpening() {
  if (events_.opening) sdk_.Raise(events_.opening);
}

void ScriptedInterstitialAd::RaiseClosed() {
  if (events_.closed) sdk_.Raise(events_.closed);
}

void ScriptedInterstitialAd::RaiseLeavingApplication() {
  if (events_.leavingApplication) sdk_.Raise(events_.leavingApplication);
}

void ScriptedAdSdk::Initialize(std::function<void()> onComplete) {
  ++initializeCount_;
  if (onComplete) pendingInits_.push_back(std::move(onComplete));
}

std::shared_ptr<RewardedAd> ScriptedAdSdk::CreateRewardedAd(const std::string& unitId) {
  rewarded_.push_back(std::make_shared<ScriptedRewardedAd>(*this, unitId));
  return rewarded_.back();
}

std::shared_ptr<InterstitialAd> ScriptedAdSdk::CreateInterstitialAd(const std::string& unitId) {
  interstitials_.push_back(std::make_shared<ScriptedInterstitialAd>(*this, unitId));
  return interstitials_.back();
}

void ScriptedAdSdk::CompleteInitialization() {
  // The list is taken out first, so a callback that calls Initialize() adds to the member list and
  // not to the one being walked; its callback waits for the next CompleteInitialization().
  std::vector<std::function<void()>> inits = std::move(pendingInits_);
  pendingInits_.clear();
  for (auto& init : inits) Raise(init);
}

ScriptedRewardedAd* ScriptedAdSdk::LatestRewarded(const std::string& unitId) const {
  // Searches from the back: with units a, b, a created in that order, asking for a gives the
  // third.
  for (auto it = rewarded_.rbegin(); it != rewarded_.rend(); ++it)
    if ((*it)->unitId() == unitId) return it->get();
  return nullptr;
}

ScriptedInterstitialAd* ScriptedAdSdk::LatestInterstitial() const {
  return interstitials_.empty() ? nullptr : interstitials_.back().get();
}

ScriptedAdSdk::ScriptedAdSdk() : log_(log::SharedThreadHub()) {}

ScriptedAdSdk::~ScriptedAdSdk() = default;

void ScriptedAdSdk::Raise(const std::function<void()>& handler) const {
  if (!onWorker_) {
    handler();
    return;
  }
  // An exception leaving the handler on this thread would end the process, not reach the test.
  std::thread worker([&] {
    ScopedLogHub lines(log_.get());
    handler();
  });
  worker.join();
}

}  // namespace engine
