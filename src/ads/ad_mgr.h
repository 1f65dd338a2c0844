// The ad manager: owns every advertisement of the game.
//
// On creation it initialises the advertisement SDK (engine::SdkServices::Ads(), installed by the
// front end or a test); once that completes it keeps one rewarded advertisement loading or loaded
// for each rewarded placement (slot 0 RewardDraw, slot 1 RewardTreble) and one interstitial for
// FullScreen. ShowAd shows the placement's advertisement if it is loaded, else starts a new load of
// a rewarded one and calls nothing; the player asks again later. A closed rewarded advertisement
// is replaced at once by a new load of the slot of the last requested placement; a failed
// rewarded load is retried every 2 s for that placement while it keeps failing; a closed
// interstitial is replaced by a new one. What happened reaches the listener of the last ShowAd.
//
// Contract:
// - Threads. SDK events may arrive on any thread; each is handed to the main thread through the
//   scene's dispatcher and handled at the start of the next frame. After the manager is gone,
//   late events are dropped.
// - Listener. Held weakly: it must be a component (the screen), and once that component is gone
//   no call reaches it. The listener is kept until the next ShowAd, also after a close.
// - Handlers act on the placement of the last ShowAd, not on which advertisement raised the
//   event, so a late event of a replaced advertisement still counts.
// - Retries run on the scene's tweens, owned by the manager's object: they stop with it.
#pragma once

#include "ads/ad_type.h"
#include "data/build_settings.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/runtime_platform.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {
class EventRelay;
}

namespace brick {

class IAdResultListener;

class AdMgr : public engine::Component {
 public:
  // Seconds between a failed rewarded load and its retry.
  static constexpr float kRetrySeconds = 2.0f;

  // The ad manager of the running scene (the last one created); null when none exists.
  static AdMgr* Instance();

  // The unit ids for `platform`: iOS has its own set, every other platform uses Android's. On
  // Android it logs "RRR 222".
  static BuildSettings::AdUnitIds SelectUnitIds(engine::RuntimePlatform platform);
  // The rewarded slot that serves `type`: RewardDraw 0, RewardTreble 1, any other -1.
  static int SlotOf(AdType type);

  // The advertisement unit id of each placement; filled on creation.
  std::map<AdType, std::string> adParams;

  void Awake() override;
  void OnDestroy() override;

  // Shows the placement's advertisement if one is ready (see the banner). `adResultListener`
  // may be null; if not, it must be implemented by a component (else it is logged and ignored).
  void ShowAd(AdType adType, IAdResultListener* adResultListener);

  // State, for tests and tools.
  const std::array<std::shared_ptr<engine::RewardedAd>, 2>& rewardedAds() const {
    return rewardedAds_;
  }
  const std::shared_ptr<engine::InterstitialAd>& interstitialAd() const { return interstitialAd_; }
  AdType adShowType() const { return adShowType_; }
  // An advertisement covers the game: from its opening event until it closes or fails to show.
  // The run takes no input meanwhile (the press on the advertisement's close button included).
  bool showing() const { return showing_; }

 private:
  void HandleInitializationComplete();
  std::shared_ptr<engine::RewardedAd> CreateAndLoadRewardedAd(const std::string& adUnitId);
  void CreateAndLoadInterstitiaAd();
  const std::string& UnitIdOf(AdType type) const;

  // Rewarded handlers.
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(std::string message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(std::string message);
  void HandleUserEarnedReward(double amount, std::string type);
  void HandleRewardedAdClosed();
  // Interstitial handlers.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(std::string message);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();

  void ScheduleRewardedRetry();
  // Calls `call` on the listener, if it is still there.
  void NotifyListener(void (IAdResultListener::*call)());

  // A handler for the SDK: from any thread, it posts `handler` with the event's arguments to
  // the main thread, where it runs if this manager still exists.
  template <class... Args>
  std::function<void(const std::decay_t<Args>&...)> OnMainThread(void (AdMgr::*handler)(Args...));

  std::shared_ptr<engine::AdSdk> sdk_;
  std::shared_ptr<engine::EventRelay> relay_;
  std::array<std::shared_ptr<engine::RewardedAd>, 2> rewardedAds_;
  std::shared_ptr<engine::InterstitialAd> interstitialAd_;
  // The listener of the last ShowAd: the interface, and its component, which says if it lives.
  IAdResultListener* adResultListener_ = nullptr;
  engine::Ref<engine::Component> adResultListenerOwner_;
  AdType adShowType_ = AdType::FullScreen;
  bool showing_ = false;
};

}  // namespace brick
