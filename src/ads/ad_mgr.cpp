/*
 * Carries the game's advertisements from first load to reward and reload. Awake starts the SDK,
 * whose completion event triggers the first load of both rewarded slots and of the interstitial.
 * SDK events pass through wrappers made by OnMainThread, which post them to the relay, so the
 * handlers share the manager's fields without locks. ShowAd records the requested placement and
 * its listener; the handlers read both later to choose the slot to reload and whom to tell.
 */
#include "ads/ad_mgr.h"

#include "ads/ad_result_listener.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/sdk/event_relay.h"
#include "platform/sdk/sdk_services.h"
#include "platform/tween/tween_manager.h"

namespace brick {
namespace {

// Returned by reference so that Awake fills the very slot that Instance reads.
engine::Ref<AdMgr>& InstanceRef() {
  // One per game: the slot lives in the bound engine context.
  return engine::CurrentContext().Slot<engine::Ref<AdMgr>>();
}

// UnitIdOf returns a reference, so the answer for a placement without an id must outlive the call.
const std::string kNoUnitId;

}  // namespace

AdMgr* AdMgr::Instance() {
  return InstanceRef().get();
}

BuildSettings::AdUnitIds AdMgr::SelectUnitIds(engine::RuntimePlatform platform) {
  switch (platform) {
    case engine::RuntimePlatform::Android:
      engine::log::Info("RRR 222");
      return BuildSettings::AndroidAdUnits;
    case engine::RuntimePlatform::IPhone:
      return BuildSettings::IosAdUnits;
    case engine::RuntimePlatform::Desktop:
      break;
  }
  // Desktop ends up here, as would a value outside the enumeration.
  return BuildSettings::AndroidAdUnits;
}

int AdMgr::SlotOf(AdType type) {
  switch (type) {
    case AdType::RewardDraw:
      return 0;
    case AdType::RewardTreble:
      return 1;
    case AdType::FullScreen:
      break;
  }
  return -1;
}

// The callback shares ownership of the relay, so posting stays possible while the SDK still holds
// the callback after the manager has gone. The Ref is resolved only inside the posted closure, on
// the main thread. Arguments are copied into that closure because the SDK's references may not
// outlast its call.
template <class... Args>
std::function<void(const std::decay_t<Args>&...)> AdMgr::OnMainThread(
    void (AdMgr::*handler)(Args...)) {
  // Runs on the SDK's thread: it only copies what it captured and posts.
  return [relay = relay_, self = engine::Ref<AdMgr>(this),
          handler](const std::decay_t<Args>&... args) {
    relay->Post([self, handler, args...] {
      if (AdMgr* mgr = self.get()) (mgr->*handler)(args...);
    });
  };
}

void AdMgr::Awake() {
  InstanceRef().reset(this);
  BuildSettings::AdUnitIds ids = SelectUnitIds(engine::kRuntimePlatform);
  adParams[AdType::FullScreen] = std::string(ids.fullScreen);
  adParams[AdType::RewardDraw] = std::string(ids.rewardDraw);
  adParams[AdType::RewardTreble] = std::string(ids.rewardTreble);
  rewardedAds_ = {};
  // Needed before the first OnMainThread call, which copies relay_ into the callback; a callback
  // made earlier would hold a null relay.
  relay_ = std::make_shared<engine::EventRelay>(scene().dispatcher());
  sdk_ = engine::SdkServices::Ads();
  sdk_->Initialize(OnMainThread(&AdMgr::HandleInitializationComplete));
}

void AdMgr::OnDestroy() {
  // The relay closes first, so that an event raised by destroying the interstitial does not come
  // back to a manager being torn down. The interstitial is null if initialization never completed.
  if (relay_) relay_->Close();
  if (interstitialAd_) interstitialAd_->Destroy();
}

void AdMgr::HandleInitializationComplete() {
  engine::log::Info("AdMgr init....");
  // These indexes must agree with SlotOf, which the later reloads use to find the slot to replace.
  rewardedAds_[0] = CreateAndLoadRewardedAd(UnitIdOf(AdType::RewardDraw));
  rewardedAds_[1] = CreateAndLoadRewardedAd(UnitIdOf(AdType::RewardTreble));
  CreateAndLoadInterstitiaAd();
}

const std::string& AdMgr::UnitIdOf(AdType type) const {
  auto it = adParams.find(type);
  return it == adParams.end() ? kNoUnitId : it->second;
}

std::shared_ptr<engine::RewardedAd> AdMgr::CreateAndLoadRewardedAd(const std::string& adUnitId) {
  std::shared_ptr<engine::RewardedAd> ad = sdk_->CreateRewardedAd(adUnitId);
  // Events are attached before Load, so that a load that ends at once still finds its handlers.
  ad->SetEvents({
      .loaded = OnMainThread(&AdMgr::HandleRewardedAdLoaded),
      .failedToLoad = OnMainThread(&AdMgr::HandleRewardedAdFailedToLoad),
      .opening = OnMainThread(&AdMgr::HandleRewardedAdOpening),
      .failedToShow = OnMainThread(&AdMgr::HandleRewardedAdFailedToShow),
      .userEarnedReward = OnMainThread(&AdMgr::HandleUserEarnedReward),
      .closed = OnMainThread(&AdMgr::HandleRewardedAdClosed),
  });
  ad->Load(engine::AdRequest{});
  return ad;
}

void AdMgr::CreateAndLoadInterstitiaAd() {
  // Null on the first load; after a close, the old interstitial is still held here and is
  // destroyed before the pointer moves to its successor.
  if (interstitialAd_) interstitialAd_->Destroy();
  interstitialAd_ = sdk_->CreateInterstitialAd(UnitIdOf(AdType::FullScreen));
  interstitialAd_->SetEvents({
      .loaded = OnMainThread(&AdMgr::HandleOnAdLoaded),
      .failedToLoad = OnMainThread(&AdMgr::HandleOnAdFailedToLoad),
      .opening = OnMainThread(&AdMgr::HandleOnAdOpened),
      .closed = OnMainThread(&AdMgr::HandleOnAdClosed),
      .leavingApplication = OnMainThread(&AdMgr::HandleOnAdLeavingApplication),
  });
  interstitialAd_->Load(engine::AdRequest{});
}

void AdMgr::ShowAd(AdType adType, IAdResultListener* adResultListener) {
  adShowType_ = adType;
  // Cleared first, so that a null or rejected listener does not leave the previous one receiving
  // this request's events.
  adResultListener_ = nullptr;
  adResultListenerOwner_.reset();
  if (adResultListener) {
    // A cross-cast: the interface is not derived from Component, but a screen inherits both. The
    // Ref to the component later tells whether the raw interface pointer may still be used.
    if (auto* owner = dynamic_cast<engine::Component*>(adResultListener)) {
      adResultListener_ = adResultListener;
      adResultListenerOwner_.reset(owner);
    } else {
      engine::log::Error("AdMgr ShowAd: the listener is not a component; it will not be called");
    }
  }

  if (adType == AdType::FullScreen) {
    if (interstitialAd_ && interstitialAd_->IsLoaded()) interstitialAd_->Show();
    return;
  }
  int slot = SlotOf(adType);
  if (slot < 0) return;
  // A reference, so that the reload at the end replaces the pointer in the slot itself.
  std::shared_ptr<engine::RewardedAd>& ad = rewardedAds_[slot];
  if (ad && ad->IsLoaded()) {
    ad->Show();
    return;
  }
  // Not ready: start afresh; the player asks again once it has loaded.
  ad = CreateAndLoadRewardedAd(UnitIdOf(adType));
}

void AdMgr::NotifyListener(void (IAdResultListener::*call)()) {
  // The raw pointer stays non-null after its object dies; only the owner's Ref turns null then, so
  // both are tested.
  if (adResultListener_ && adResultListenerOwner_) (adResultListener_->*call)();
}

void AdMgr::HandleRewardedAdLoaded() {
  engine::log::Info("AdMgr HandleRewardedAdLoaded event received");
}

void AdMgr::HandleRewardedAdFailedToLoad(std::string message) {
  engine::log::Info("AdMgr HandleRewardedAdFailedToLoad event received with message: ", message);
  ScheduleRewardedRetry();
}

void AdMgr::ScheduleRewardedRetry() {
  int index = SlotOf(adShowType_);
  if (index < 0) return;  // no placement asked for yet: the next request loads afresh
  // Slot and type are fixed now, not when the timer fires. If RewardTreble fails, slot 1 is
  // reloaded 2 s later even if RewardDraw was requested in the meantime.
  AdType type = adShowType_;
  scene()
      .tweens()
      .Sequence(&gameObject())
      .AppendInterval(kRetrySeconds)
      .AppendCallback([self = engine::Ref<AdMgr>(this), index, type] {
        // The sequence is tied to the game object; the Ref also covers the component going away on
        // its own.
        if (AdMgr* mgr = self.get()) {
          mgr->rewardedAds_[index] = mgr->CreateAndLoadRewardedAd(mgr->UnitIdOf(type));
        }
      });
}

void AdMgr::HandleRewardedAdOpening() {
  engine::log::Info("AdMgr HandleRewardedAdOpening event received");
  showing_ = true;
  NotifyListener(&IAdResultListener::OnAdShow);
}

void AdMgr::HandleRewardedAdFailedToShow(std::string message) {
  engine::log::Info("AdMgr HandleRewardedAdFailedToShow event received with message: ", message);
  showing_ = false;
  NotifyListener(&IAdResultListener::OnAdFailed);
}

void AdMgr::HandleUserEarnedReward(double amount, std::string type) {
  engine::log::Info("AdMgr HandleRewardedAdRewarded event received for ", amount, " ", type);
  // Amount and type go no further than the log: the listener learns that a reward was earned, not
  // how large it is.
  NotifyListener(&IAdResultListener::OnAdCompleted);
}

void AdMgr::HandleRewardedAdClosed() {
  int index = SlotOf(adShowType_);
  engine::log::Info("AdMgr HandleRewardedAdClosed event received. ShowType:",
                    AdTypeName(adShowType_), " ", UnitIdOf(adShowType_), " Index:", index);
  // The flag and the slot are settled before the listener is told, so a listener that reacts at
  // once sees showing() false and the replacement already in place.
  showing_ = false;
  // The guard matters when FullScreen was requested last: its slot is -1, which would index
  // outside the array.
  if (index >= 0) rewardedAds_[index] = CreateAndLoadRewardedAd(UnitIdOf(adShowType_));
  NotifyListener(&IAdResultListener::OnAdClosed);
}

void AdMgr::HandleOnAdLoaded() {
  engine::log::Info("AdMgr HandleAdLoaded event received");
}

void AdMgr::HandleOnAdFailedToLoad(std::string message) {
  engine::log::Info("AdMgr HandleFailedToReceiveAd event received with message: ", message);
  NotifyListener(&IAdResultListener::OnAdFailed);
}

void AdMgr::HandleOnAdOpened() {
  engine::log::Info("AdMgr HandleAdOpened event received");
  showing_ = true;
  NotifyListener(&IAdResultListener::OnAdShow);
}

void AdMgr::HandleOnAdClosed() {
  engine::log::Info("AdMgr HandleAdClosed event received");
  showing_ = false;
  CreateAndLoadInterstitiaAd();
  // An interstitial has no reward event, so its close is what counts as completion.
  NotifyListener(&IAdResultListener::OnAdCompleted);
}

void AdMgr::HandleOnAdLeavingApplication() {
  engine::log::Info("AdMgr HandleAdLeavingApplication event received");
}

}  // namespace brick
