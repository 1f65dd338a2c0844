#include "platform/sdk/local_ad_sdk.h"

#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Seconds by which a countdown may fall short and still count as run out.
constexpr double kTimeTolerance = 1e-5;

using Job = std::function<void()>;
using Jobs = std::vector<Job>;

#ifdef __EMSCRIPTEN__

// A page has one thread (no shared memory without cross-origin isolation), so the batch runs on
// the caller's thread. The caller waits for a batch either way, so the events, their order and
// what handlers see are the same as with the worker; their lines go where the calling thread's
// go (a session binds its own log while it steps).
class EventThread {
 public:
  explicit EventThread(const std::shared_ptr<LogHub>&) {}
  void Run(Jobs jobs) {
    for (Job& job : jobs) job();
  }
};

#else

// The thread that raises the SDK's events. Run() hands it a batch and returns once every job
// of the batch has run, so the caller sees the same state whatever the thread timing.
class EventThread {
 public:
  explicit EventThread(std::shared_ptr<LogHub> log)
      : log_(std::move(log)), thread_([this] {
          ScopedLogHub lines(log_.get());
          Loop();
        }) {}
  ~EventThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;

  void Run(Jobs jobs) {
    if (jobs.empty()) return;
    if (std::this_thread::get_id() == thread_.get_id()) {
      // A handler called back into the SDK: its events follow on this same thread.
      for (Job& job : jobs) job();
      return;
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !busy_; });
    batch_ = std::move(jobs);
    busy_ = true;
    wake_.notify_all();
    done_.wait(lock, [&] { return !busy_; });
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || busy_; });
      if (!busy_) return;
      Jobs jobs = std::move(batch_);
      batch_.clear();
      lock.unlock();
      for (Job& job : jobs) job();
      jobs.clear();  // captured handlers go here, before the caller resumes
      lock.lock();
      busy_ = false;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  Jobs batch_;
  bool busy_ = false;
  bool stop_ = false;
  std::shared_ptr<LogHub> log_;
  std::thread thread_;  // last: it starts once everything above exists
};

#endif

enum class Phase { Idle, Loading, Loaded, Failed, Showing, Shown, Destroyed };

// Adds a call of a copy of `handler` with `args`, if it is set.
template <class Handler, class... Args>
void Queue(Jobs& jobs, const Handler& handler, Args... args) {
  if (handler) jobs.push_back([handler, args...] { handler(args...); });
}

// Uniform in [0, 1): a rate of 1 always hits and a rate of 0 never does.
double Draw(Pcg32& rng) {
  return static_cast<double>(rng.NextU32()) / 4294967296.0;
}

bool CheckRate(float rate, const char* what) {
  if (std::isfinite(rate) && rate >= 0.0f) return true;
  log::Error("LocalAdSdk: ", what, " must be 0 or more, got ", rate);
  return false;
}

// `value` if it is a valid rate or duration, else `fallback` (logged); rates capped at 1.
float Checked(float value, float fallback, const char* what, bool isRate) {
  if (!CheckRate(value, what)) return fallback;
  return isRate ? std::min(value, 1.0f) : value;
}

LocalAdSdkSettings CheckedSettings(LocalAdSdkSettings s) {
  const LocalAdSdkSettings d;
  s.loadSeconds = Checked(s.loadSeconds, d.loadSeconds, "the load time", false);
  s.fillRate = Checked(s.fillRate, d.fillRate, "the fill rate", true);
  s.failureRate = Checked(s.failureRate, d.failureRate, "the failure rate", true);
  s.rewardedSeconds = Checked(s.rewardedSeconds, d.rewardedSeconds, "the rewarded time", false);
  s.lingerSeconds = Checked(s.lingerSeconds, d.lingerSeconds, "the linger time", false);
  s.interstitialSeconds =
      Checked(s.interstitialSeconds, d.interstitialSeconds, "the interstitial time", false);
  return s;
}

}  // namespace

// One advertisement object as the SDK sees it. Guarded by the SDK's mutex.
struct LocalAdSdk::AdState {
  bool rewarded = true;
  std::string unitId;
  RewardedAdEvents rewardedEvents;
  InterstitialAdEvents interstitialEvents;
  Phase phase = Phase::Idle;
};

struct LocalAdSdk::Impl {
  struct PendingLoad {
    double due = 0.0;
    std::shared_ptr<AdState> ad;
    const char* failure = nullptr;  // null: filled
  };

  explicit Impl(LocalAdSdkSettings s)
      : settings(CheckedSettings(std::move(s))), rng(settings.seed), events(settings.log) {}

  void StartLoad(const std::shared_ptr<AdState>& ad) {
    std::lock_guard lock(mutex);
    if (ad->phase == Phase::Destroyed) {
      log::Error("LocalAdSdk: Load on a destroyed advertisement for ", ad->unitId);
      return;
    }
    if (ad->phase != Phase::Idle && ad->phase != Phase::Failed) {
      log::Warning("LocalAdSdk: Load ignored, the advertisement for ", ad->unitId,
                   " is already loading, loaded or used");
      return;
    }
    ad->phase = Phase::Loading;
    PendingLoad load{time + settings.loadSeconds, ad, nullptr};
    if (Draw(rng) < settings.failureRate) {
      load.failure = kNetworkErrorMessage;
    } else if (!(Draw(rng) < settings.fillRate)) {
      load.failure = kNoFillMessage;
    }
    loads.push_back(std::move(load));
  }

  // Raises the outcome of every load due by now, in order of due time, then of the calls.
  void FinishDueLoads(Jobs& jobs) {
    auto notDue = std::stable_partition(loads.begin(), loads.end(),
                                        [&](const PendingLoad& l) { return l.due <= time; });
    std::vector<PendingLoad> due(std::make_move_iterator(loads.begin()),
                                 std::make_move_iterator(notDue));
    loads.erase(loads.begin(), notDue);
    std::stable_sort(due.begin(), due.end(),
                     [](const PendingLoad& a, const PendingLoad& b) { return a.due < b.due; });
    for (PendingLoad& l : due) FinishLoad(l, jobs);
  }

  void FinishLoad(const PendingLoad& l, Jobs& jobs) {
    AdState& ad = *l.ad;
    if (ad.phase != Phase::Loading) return;  // destroyed meanwhile
    ad.phase = l.failure ? Phase::Failed : Phase::Loaded;
    std::string message = l.failure ? l.failure : "";
    if (ad.rewarded) {
      if (l.failure) {
        Queue(jobs, ad.rewardedEvents.failedToLoad, message);
      } else {
        Queue(jobs, ad.rewardedEvents.loaded);
      }
    } else if (l.failure) {
      Queue(jobs, ad.interstitialEvents.failedToLoad, message);
    } else {
      Queue(jobs, ad.interstitialEvents.loaded);
    }
  }

  void Show(const std::shared_ptr<AdState>& ad, Jobs& jobs) {
    const char* refusal = nullptr;
    if (ad->phase != Phase::Loaded) {
      refusal = kNotReadyMessage;
    } else if (showing) {
      refusal = kBusyMessage;
    }
    if (refusal) {
      // An interstitial has no failed-to-show event; the refusal is only logged.
      log::Warning("LocalAdSdk: cannot show the advertisement for ", ad->unitId, ": ", refusal);
      if (ad->rewarded) Queue(jobs, ad->rewardedEvents.failedToShow, std::string(refusal));
      return;
    }
    ad->phase = Phase::Showing;
    showing = ad;
    view.kind = ad->rewarded ? AdOverlayKind::Rewarded : AdOverlayKind::Interstitial;
    view.unitId = ad->unitId;
    view.secondsLeft = ad->rewarded ? settings.rewardedSeconds : settings.interstitialSeconds;
    view.rewardGranted = false;
    shownFor = 0.0;
    if (ad->rewarded) {
      Queue(jobs, ad->rewardedEvents.opening);
    } else {
      Queue(jobs, ad->interstitialEvents.opening);
    }
  }

  void RunOverlay(float dt, Jobs& jobs) {
    if (!showing) return;
    shownFor += dt;
    // Summed float frame times fall a hair short of a round total; count that as reached.
    auto reached = [&](double t) { return shownFor + kTimeTolerance >= t; };
    if (!showing->rewarded) {
      if (reached(settings.interstitialSeconds)) {
        CloseOverlay(jobs);
        return;
      }
      view.secondsLeft = static_cast<float>(settings.interstitialSeconds - shownFor);
      return;
    }
    if (!view.rewardGranted && reached(settings.rewardedSeconds)) {
      view.rewardGranted = true;
      Queue(jobs, showing->rewardedEvents.userEarnedReward, settings.rewardAmount,
            settings.rewardType);
    }
    if (view.rewardGranted && reached(double{settings.rewardedSeconds} + settings.lingerSeconds)) {
      CloseOverlay(jobs);
      return;
    }
    view.secondsLeft =
        view.rewardGranted ? 0.0f : static_cast<float>(settings.rewardedSeconds - shownFor);
  }

  void CloseOverlay(Jobs& jobs) {
    if (!showing) return;
    showing->phase = Phase::Shown;
    if (showing->rewarded) {
      Queue(jobs, showing->rewardedEvents.closed);
    } else {
      Queue(jobs, showing->interstitialEvents.closed);
    }
    showing.reset();
    view = AdOverlay{};
  }

  void Destroy(AdState& ad) {
    std::lock_guard lock(mutex);
    ad.phase = Phase::Destroyed;
    ad.interstitialEvents = {};
    if (showing.get() == &ad) {
      showing.reset();
      view = AdOverlay{};
    }
  }

  bool IsLoaded(const AdState& ad) const {
    std::lock_guard lock(mutex);
    return ad.phase == Phase::Loaded;
  }

  mutable std::mutex mutex;  // guards everything below and every AdState
  LocalAdSdkSettings settings;
  Pcg32 rng;
  double time = 0.0;
  std::vector<std::function<void()>> pendingInits;
  std::vector<PendingLoad> loads;
  std::shared_ptr<AdState> showing;  // the advertisement on the overlay, if any
  AdOverlay view;
  double shownFor = 0.0;  // seconds the overlay has been open
  EventThread events;     // last: joined before the state it reads goes
};

class LocalAdSdk::LocalRewardedAd : public RewardedAd {
 public:
  LocalRewardedAd(std::shared_ptr<LocalAdSdk> sdk, std::shared_ptr<AdState> state)
      : sdk_(std::move(sdk)), state_(std::move(state)) {}
  const std::string& unitId() const override { return state_->unitId; }
  void SetEvents(RewardedAdEvents events) override {
    std::lock_guard lock(sdk_->impl_->mutex);
    state_->rewardedEvents = std::move(events);
  }
  void Load(const AdRequest&) override { sdk_->impl_->StartLoad(state_); }
  bool IsLoaded() const override { return sdk_->impl_->IsLoaded(*state_); }
  void Show() override { sdk_->ShowAd(state_); }

 private:
  std::shared_ptr<LocalAdSdk> sdk_;
  std::shared_ptr<AdState> state_;
};

class LocalAdSdk::LocalInterstitialAd : public InterstitialAd {
 public:
  LocalInterstitialAd(std::shared_ptr<LocalAdSdk> sdk, std::shared_ptr<AdState> state)
      : sdk_(std::move(sdk)), state_(std::move(state)) {}
  const std::string& unitId() const override { return state_->unitId; }
  void SetEvents(InterstitialAdEvents events) override {
    std::lock_guard lock(sdk_->impl_->mutex);
    if (state_->phase != Phase::Destroyed) state_->interstitialEvents = std::move(events);
  }
  void Load(const AdRequest&) override { sdk_->impl_->StartLoad(state_); }
  bool IsLoaded() const override { return sdk_->impl_->IsLoaded(*state_); }
  void Show() override { sdk_->ShowAd(state_); }
  void Destroy() override { sdk_->impl_->Destroy(*state_); }

 private:
  std::shared_ptr<LocalAdSdk> sdk_;
  std::shared_ptr<AdState> state_;
};

std::shared_ptr<LocalAdSdk> LocalAdSdk::Create(LocalAdSdkSettings settings) {
  if (!settings.log)
    if (EngineContext* context = BoundContext()) settings.log = context->log();
  return std::make_shared<LocalAdSdk>(Key{}, std::move(settings));
}

LocalAdSdk::LocalAdSdk(Key, LocalAdSdkSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}

LocalAdSdk::~LocalAdSdk() = default;

void LocalAdSdk::Initialize(std::function<void()> onComplete) {
  if (!onComplete) return;
  std::lock_guard lock(impl_->mutex);
  impl_->pendingInits.push_back(std::move(onComplete));
}

std::shared_ptr<RewardedAd> LocalAdSdk::CreateRewardedAd(const std::string& unitId) {
  auto state = std::make_shared<AdState>();
  state->rewarded = true;
  state->unitId = unitId;
  return std::make_shared<LocalRewardedAd>(shared_from_this(), std::move(state));
}

std::shared_ptr<InterstitialAd> LocalAdSdk::CreateInterstitialAd(const std::string& unitId) {
  auto state = std::make_shared<AdState>();
  state->rewarded = false;
  state->unitId = unitId;
  return std::make_shared<LocalInterstitialAd>(shared_from_this(), std::move(state));
}

void LocalAdSdk::Advance(float dt) {
  if (!std::isfinite(dt) || dt < 0.0f) {
    log::Error("LocalAdSdk::Advance: dt must be 0 or more, got ", dt);
    return;
  }
  auto keep = shared_from_this();  // a handler may drop the last advertisement holding us
  Jobs jobs;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->time += dt;
    for (auto& init : impl_->pendingInits) jobs.push_back(std::move(init));
    impl_->pendingInits.clear();
    impl_->FinishDueLoads(jobs);
    impl_->RunOverlay(dt, jobs);
  }
  impl_->events.Run(std::move(jobs));
}

double LocalAdSdk::time() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->time;
}

AdOverlay LocalAdSdk::overlay() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->view;
}

void LocalAdSdk::PressClose() {
  auto keep = shared_from_this();
  Jobs jobs;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->CloseOverlay(jobs);
  }
  impl_->events.Run(std::move(jobs));
}

void LocalAdSdk::ShowAd(const std::shared_ptr<AdState>& ad) {
  auto keep = shared_from_this();
  Jobs jobs;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->Show(ad, jobs);
  }
  impl_->events.Run(std::move(jobs));
}

void LocalAdSdk::SetFillRate(float rate) {
  std::lock_guard lock(impl_->mutex);
  float& field = impl_->settings.fillRate;
  field = Checked(rate, field, "the fill rate", true);
}

void LocalAdSdk::SetFailureRate(float rate) {
  std::lock_guard lock(impl_->mutex);
  float& field = impl_->settings.failureRate;
  field = Checked(rate, field, "the failure rate", true);
}

void LocalAdSdk::SetLoadSeconds(float seconds) {
  std::lock_guard lock(impl_->mutex);
  float& field = impl_->settings.loadSeconds;
  field = Checked(seconds, field, "the load time", false);
}

}  // namespace engine
