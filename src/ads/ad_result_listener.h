// How a screen hears what became of the advertisement it asked for.
//
// What each call means, per kind of advertisement:
//   rewarded, watched to the reward: OnAdShow, OnAdCompleted, OnAdClosed (reward before close);
//   rewarded, closed before the reward: OnAdShow, OnAdClosed;
//   rewarded, failing to show: OnAdFailed;
//   interstitial: OnAdShow, OnAdCompleted (never OnAdClosed); a failed interstitial load:
//   OnAdFailed.
// A request that finds no advertisement ready calls nothing. Calls come on the main thread.
// Listeners are components (the screens): the ad manager holds them weakly and never calls one
// whose component is gone.
#pragma once

namespace brick {

class IAdResultListener {
 public:
  virtual ~IAdResultListener() = default;
  virtual void OnAdShow() = 0;
  virtual void OnAdCompleted() = 0;
  virtual void OnAdFailed() = 0;
  virtual void OnAdClosed() = 0;
};

}  // namespace brick
