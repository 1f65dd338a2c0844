// The advertisement SDK as the game uses it: initialisation, rewarded advertisements and
// interstitial (full-screen) advertisements, each loaded with a request and then shown.
//
// Contract:
// - Threads. An SDK may raise any event, and the initialisation callback, on a thread of its
//   own. Handlers must not touch the scene: they hand the event to the main thread (see
//   EventRelay) and return. Every call below is made from the main thread.
// - Subscription. Set an advertisement's events before its first Load(); events raised before
//   are lost. An SDK copies the handlers it is about to call, so replacing them while an event
//   is being raised is safe (the old handler may still run once).
// - Lifetime. Advertisement objects are shared: the SDK keeps one alive while a load or a show
//   of it is pending and may still raise its events after the game has dropped it, as a real
//   SDK does. An interstitial raises nothing after Destroy().
// - One use. An advertisement is shown at most once; after Show() it is no longer loaded.
//
// Implementations: LocalAdSdk (simulated network and a drawable overlay), ScriptedAdSdk (tests).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// A request to load an advertisement: the default request, without keywords or extras.
struct AdRequest {};

// Events of one rewarded advertisement. Any of them may be empty.
struct RewardedAdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void(const std::string& message)> failedToShow;
  // The user watched long enough: `amount` of `type` (the unit's reward settings).
  std::function<void(double amount, const std::string& type)> userEarnedReward;
  std::function<void()> closed;
};

// A rewarded advertisement: the user may earn a reward by watching it.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  // The unit id it was created for.
  virtual const std::string& unitId() const = 0;
  virtual void SetEvents(RewardedAdEvents events) = 0;
  // Starts loading; raises loaded or failedToLoad later.
  virtual void Load(const AdRequest& request) = 0;
  // True once loaded and not yet shown.
  virtual bool IsLoaded() const = 0;
  // Shows it: opening, then userEarnedReward (if watched) and closed; or failedToShow.
  virtual void Show() = 0;
};

// Events of one interstitial advertisement. Any of them may be empty.
struct InterstitialAdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void()> closed;
  // The user followed the advertisement out of the game.
  std::function<void()> leavingApplication;
};

// A full-screen advertisement shown between levels.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual const std::string& unitId() const = 0;
  virtual void SetEvents(InterstitialAdEvents events) = 0;
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows it: opening, then closed (and leavingApplication if the user followed it).
  virtual void Show() = 0;
  // Releases it: no event is raised afterwards and it can no longer load or show.
  virtual void Destroy() = 0;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  // Starts the SDK; `onComplete` is called once when it is ready (possibly on another thread).
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // A new rewarded advertisement for `unitId`, not yet loading.
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
  // A new interstitial advertisement for `unitId`, not yet loading.
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
};

}  // namespace engine
