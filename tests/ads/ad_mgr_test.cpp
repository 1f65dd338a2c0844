/*
 * Checks how AdMgr loads, shows, retries and reports advertisements. Most tests use a scripted
 * SDK: they raise its events by hand, step the scene so that the manager handles them, and then
 * compare the listener's journal, the log and the advertisement objects with what is expected.
 * Time is simulated in steps of 0.02 s, so delays are counted in frames. The last test replaces
 * the script with the local SDK, which runs on its own delays.
 */
#include "ads/ad_mgr.h"

#include "ads/ad_result_listener.h"
#include "platform/log/log.h"
#include "platform/resources/component_registry.h"
#include "platform/scene/scene.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/sdk/scripted_ad_sdk.h"
#include "platform/sdk/sdk_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace brick {
namespace {

using engine::LogLevel;
using engine::ScriptedInterstitialAd;
using engine::ScriptedRewardedAd;
using Journal = std::vector<std::string>;

// SelectUnitIds gives Desktop the Android ids too, as the platform test checks, so a manager in a
// desktop test run uses these.
constexpr BuildSettings::AdUnitIds kIds = BuildSettings::AndroidAdUnits;

// A screen that asks for advertisements. The journal outlives it.
class ScreenListener : public engine::Component, public IAdResultListener {
 public:
  explicit ScreenListener(Journal* journal) : journal_(journal) {}
  void OnAdShow() override { Note("OnAdShow"); }
  void OnAdCompleted() override { Note("OnAdCompleted"); }
  void OnAdFailed() override { Note("OnAdFailed"); }
  void OnAdClosed() override { Note("OnAdClosed"); }

  // Runs inside each call, to look at the ad manager as the screen sees it.
  std::function<void(const std::string&)> onCall;
  // Holds one entry per journal entry, in the same order, so a test can tell on which thread each
  // call arrived.
  std::vector<std::thread::id> threads;

 private:
  void Note(const std::string& call) {
    // Recorded before onCall runs, so the hook finds its own call already in the journal.
    journal_->push_back(call);
    threads.push_back(std::this_thread::get_id());
    if (onCall) onCall(call);
  }
  Journal* journal_;
};

// A listener that is not a component, so it cannot be held weakly.
class PlainListener : public IAdResultListener {
 public:
  // The four calls share one counter because the test using this class expects none of them.
  void OnAdShow() override { ++calls; }
  void OnAdCompleted() override { ++calls; }
  void OnAdFailed() override { ++calls; }
  void OnAdClosed() override { ++calls; }
  int calls = 0;
};

// Sets up one manager and one listening screen in a fresh scene for each test. The scene owns both
// objects, so mgr_ and screen_ dangle once a test has destroyed their game objects. TearDown
// removes the SDK from SdkServices while the scene still exists, as the members are destroyed
// after it.
class AdMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the manager is added: AdMgr starts the SDK's initialisation as it is
    // created, with no frame needed, and the first test counts that call.
    engine::SdkServices::UseAds(sdk_);
    mgr_ = scene_.CreateObject("AdMgr")->AddComponent<AdMgr>();
    screen_ = scene_.CreateObject("BalanceUI")->AddComponent<ScreenListener>(&journal_);
  }
  void TearDown() override { engine::SdkServices::UseAds(nullptr); }

  // At 0.02 s a frame, 50 frames make one second and the two-second retry takes 100.
  void Frame() { scene_.Step(0.02f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The SDK reports that it is ready; the manager handles it in the next frame.
  void Initialise() {
    sdk_->CompleteInitialization();
    Frame();
  }
  // Looks the slot up afresh on each call, so after a reload it returns the new advertisement; a
  // test that needs the old one keeps a reference taken earlier. The slots are null until
  // Initialise has run, so it must not be called before that.
  ScriptedRewardedAd& Slot(int index) {
    return dynamic_cast<ScriptedRewardedAd&>(*mgr_->rewardedAds()[index]);
  }
  // Like Slot, this follows the manager's current interstitial, which changes after a close. Call
  // it after Initialise.
  ScriptedInterstitialAd& Interstitial() {
    return dynamic_cast<ScriptedInterstitialAd&>(*mgr_->interstitialAd());
  }
  // Raises an SDK event and lets the manager handle it in the next frame.
  template <class Raise>
  void Deliver(Raise raise) {
    raise();
    // This frame counts towards any delay the event starts, which is why the retry tests run one
    // frame fewer afterwards.
    Frame();
  }

  // Declared before the scene so they outlive it.
  engine::ScopedLogCapture capture_;
  Journal journal_;
  std::shared_ptr<engine::ScriptedAdSdk> sdk_ = std::make_shared<engine::ScriptedAdSdk>();
  engine::Scene scene_;
  AdMgr* mgr_ = nullptr;
  ScreenListener* screen_ = nullptr;
};

TEST_F(AdMgrTest, InitialisesTheSdkThenLoadsOneAdvertisementPerPlacement) {
  EXPECT_EQ(AdMgr::Instance(), mgr_);
  EXPECT_EQ(sdk_->initializeCount(), 1);
  EXPECT_EQ(mgr_->adParams, (std::map<AdType, std::string>{
                                {AdType::FullScreen, std::string(kIds.fullScreen)},
                                {AdType::RewardDraw, std::string(kIds.rewardDraw)},
                                {AdType::RewardTreble, std::string(kIds.rewardTreble)}}));
  // Before the SDK reports ready the slots exist but hold nothing.
  EXPECT_EQ(mgr_->rewardedAds()[0], nullptr);

  sdk_->CompleteInitialization();
  EXPECT_TRUE(sdk_->rewardedAds().empty()) << "handled on the main thread's next frame";
  Frame();
  EXPECT_TRUE(capture_->Has(LogLevel::Info, "AdMgr init...."));
  EXPECT_EQ(Slot(0).unitId(), kIds.rewardDraw);
  EXPECT_EQ(Slot(1).unitId(), kIds.rewardTreble);
  EXPECT_EQ(Interstitial().unitId(), kIds.fullScreen);
  // One load per placement: the two rewarded slots and the interstitial are all requested in the
  // same frame.
  EXPECT_EQ(Slot(0).loadCount(), 1);
  EXPECT_EQ(Slot(1).loadCount(), 1);
  EXPECT_EQ(Interstitial().loadCount(), 1);
  EXPECT_FALSE(capture_->Contains("RRR 222")) << "only Android logs it";
}

TEST(AdMgr, IsNamedForTemplates) {
  const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find("AdMgr");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->type(), typeid(AdMgr));
}

// Desktop shares Android's ids but not its log line, so the cases tell the choice of ids apart
// from the logging.
TEST(AdMgr, ChoosesTheUnitIdsByPlatform) {
  struct Case {
    engine::RuntimePlatform platform;
    BuildSettings::AdUnitIds ids;
    bool logs;
  };
  const Case cases[] = {
      {engine::RuntimePlatform::Android, BuildSettings::AndroidAdUnits, true},
      {engine::RuntimePlatform::IPhone, BuildSettings::IosAdUnits, false},
      {engine::RuntimePlatform::Desktop, BuildSettings::AndroidAdUnits, false},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps Android's line from being counted for the platforms after
    // it.
    engine::ScopedLogCapture capture;
    BuildSettings::AdUnitIds ids = AdMgr::SelectUnitIds(c.platform);
    EXPECT_EQ(ids.fullScreen, c.ids.fullScreen);
    EXPECT_EQ(ids.rewardDraw, c.ids.rewardDraw);
    EXPECT_EQ(ids.rewardTreble, c.ids.rewardTreble);
    EXPECT_EQ(capture->Has(LogLevel::Info, "RRR 222"), c.logs);
  }
}

TEST_F(AdMgrTest, ARewardedRequestWhileLoadingStartsANewLoadAndTheNextOneShows) {
  Initialise();
  // Kept as a pointer so that the replacement made by ShowAd can be told from the original.
  ScriptedRewardedAd* first = &Slot(1);
  mgr_->ShowAd(AdType::RewardTreble, screen_);
  EXPECT_EQ(mgr_->adShowType(), AdType::RewardTreble);
  ScriptedRewardedAd& second = Slot(1);
  EXPECT_NE(&second, first) << "the slot holds a new advertisement";
  EXPECT_EQ(second.unitId(), kIds.rewardTreble);
  EXPECT_EQ(second.loadCount(), 1);
  EXPECT_EQ(first->showCount(), 0);
  // A request that only starts a load must stay silent, so a few frames pass to let any stray call
  // reach the journal.
  Frames(3);
  EXPECT_TRUE(journal_.empty());

  // Once loaded, the same object is shown by the next request; the slot is not refilled this time.
  Deliver([&] { second.RaiseLoaded(); });
  mgr_->ShowAd(AdType::RewardTreble, screen_);
  EXPECT_EQ(second.showCount(), 1);
  EXPECT_EQ(&Slot(1), &second);
  EXPECT_EQ(Slot(0).loadCount(), 1) << "the other slot is untouched";
}

TEST_F(AdMgrTest, AFullScreenRequestBeforeTheInterstitialLoadedDoesNothing) {
  Initialise();
  mgr_->ShowAd(AdType::FullScreen, nullptr);
  // Unlike a rewarded request, which replaces an unloaded advertisement, this one leaves the
  // pending interstitial alone. The single entry is the one loaded at initialisation.
  EXPECT_EQ(sdk_->interstitialAds().size(), 1u) << "no load is started";
  EXPECT_EQ(Interstitial().loadCount(), 1);
  EXPECT_EQ(Interstitial().showCount(), 0);

  Deliver([&] { Interstitial().RaiseLoaded(); });
  mgr_->ShowAd(AdType::FullScreen, nullptr);
  EXPECT_EQ(Interstitial().showCount(), 1);
}

TEST_F(AdMgrTest, ARewardedLoadFailingBeforeAnyRequestIsNotRetried) {
  Initialise();
  ScriptedRewardedAd* failed = &Slot(0);
  Deliver([&] { failed->RaiseFailedToLoad("offline"); });
  // 200 frames are 4 s, twice the retry delay, so a retry would have shown up by now.
  Frames(200);
  EXPECT_EQ(sdk_->rewardedAds().size(), 2u);
  EXPECT_EQ(&Slot(0), failed) << "the slot keeps its failed advertisement";

  // The request itself replaces the failed advertisement at once, without waiting for a timer.
  mgr_->ShowAd(AdType::RewardDraw, screen_);
  EXPECT_NE(&Slot(0), failed);
  EXPECT_EQ(Slot(0).unitId(), kIds.rewardDraw);
  EXPECT_EQ(Slot(0).loadCount(), 1);
  EXPECT_TRUE(journal_.empty());
}

TEST_F(AdMgrTest, AFailedLoadAfterARequestRefillsThatSlotTwoSecondsLater) {
  Initialise();
  mgr_->ShowAd(AdType::RewardDraw, screen_);  // not loaded: a fresh load in slot 0
  ScriptedRewardedAd* failed = &Slot(0);
  Deliver([&] { failed->RaiseFailedToLoad("offline"); });  // the first frame of the 2 s
  // Another placement asked for meanwhile: the retry still fills the slot it captured.
  mgr_->ShowAd(AdType::RewardTreble, nullptr);
  // Taken after the request, because that request put a new advertisement in slot 1; the later
  // check shows that slot 0's retry leaves it alone.
  ScriptedRewardedAd* treble = &Slot(1);
  // With the frame inside Deliver this makes 99 frames, or 1.98 s. The next Frame is the hundredth
  // and reaches 2 s, when the retry is due.
  Frames(98);
  EXPECT_EQ(&Slot(0), failed) << "retried before 2 s";
  Frame();
  ASSERT_NE(&Slot(0), failed) << "not retried at 2 s";
  EXPECT_EQ(Slot(0).unitId(), kIds.rewardDraw);
  EXPECT_EQ(Slot(0).loadCount(), 1);
  EXPECT_EQ(&Slot(1), treble);
  EXPECT_TRUE(journal_.empty()) << "a failed load calls no listener";
}

TEST_F(AdMgrTest, ARetryThatFailsAgainIsRetriedEveryTwoSeconds) {
  Initialise();
  mgr_->ShowAd(AdType::RewardTreble, screen_);
  for (int retry = 0; retry < 4; ++retry) {
    // Read again in each round, since the previous retry put a new advertisement in the slot. A
    // round is 1 + 98 + 1 frames, and the failure that starts the next delay is raised after the
    // retry has come.
    ScriptedRewardedAd* failing = &Slot(1);
    Deliver([&] { failing->RaiseFailedToLoad("offline"); });
    Frames(98);
    EXPECT_EQ(&Slot(1), failing) << "retry " << retry << " came early";
    Frame();
    ASSERT_NE(&Slot(1), failing) << "retry " << retry << " did not come at 2 s";
    EXPECT_EQ(Slot(1).unitId(), kIds.rewardTreble);
  }
  // Two advertisements from initialisation, one from the request on an unloaded slot and four
  // retries make seven.
  EXPECT_EQ(sdk_->rewardedAds().size(), 2u + 1u + 4u);
}

TEST_F(AdMgrTest, ARewardedAdWatchedToTheRewardReportsShowCompletedClosedAndReloadsFirst) {
  Initialise();
  Deliver([&] { Slot(1).RaiseLoaded(); });
  ScriptedRewardedAd& shown = Slot(1);
  mgr_->ShowAd(AdType::RewardTreble, screen_);
  ASSERT_EQ(shown.showCount(), 1);
  // Looks at the slot from inside the callback, because afterwards it would be impossible to tell
  // whether the reload came before or after OnAdClosed. The journal check below proves that the
  // callback ran, so these expectations cannot be skipped unnoticed.
  screen_->onCall = [&](const std::string& call) {
    if (call != "OnAdClosed") return;
    ScriptedRewardedAd& next = Slot(1);
    EXPECT_NE(&next, &shown) << "the slot is reloaded before OnAdClosed";
    EXPECT_EQ(next.unitId(), kIds.rewardTreble);
    EXPECT_EQ(next.loadCount(), 1);
  };
  // Each event gets its own frame, so the journal's order follows the order in which they were
  // raised.
  Deliver([&] { shown.RaiseOpening(); });
  Deliver([&] { shown.RaiseUserEarnedReward(1.0, "coins"); });
  Deliver([&] { shown.RaiseClosed(); });
  EXPECT_EQ(journal_, (Journal{"OnAdShow", "OnAdCompleted", "OnAdClosed"}));
  EXPECT_TRUE(capture_->Has(LogLevel::Info,
                            "AdMgr HandleRewardedAdClosed event received. ShowType:RewardTreble " +
                                std::string(kIds.rewardTreble) + " Index:1"));
}

TEST_F(AdMgrTest, ARewardedAdClosedEarlyOrFailingToShowReportsOnlyThat) {
  Initialise();
  Deliver([&] { Slot(0).RaiseLoaded(); });
  ScriptedRewardedAd& shown = Slot(0);
  mgr_->ShowAd(AdType::RewardDraw, screen_);
  Deliver([&] { shown.RaiseOpening(); });
  Deliver([&] { shown.RaiseClosed(); });
  // With no reward event before the close, OnAdCompleted must be missing; a screen can therefore
  // tell a reward from an early exit.
  EXPECT_EQ(journal_, (Journal{"OnAdShow", "OnAdClosed"}));

  // The second half starts from an empty journal. Closing has already refilled slot 0, so Slot(0)
  // is now the replacement and must load before it can be shown.
  journal_.clear();
  Deliver([&] { Slot(0).RaiseLoaded(); });
  ScriptedRewardedAd& broken = Slot(0);
  mgr_->ShowAd(AdType::RewardDraw, screen_);
  Deliver([&] { broken.RaiseFailedToShow("internal error"); });
  EXPECT_EQ(journal_, Journal{"OnAdFailed"});
  EXPECT_EQ(&Slot(0), &broken) << "a failure to show does not reload";
}

TEST_F(AdMgrTest, AClosedInterstitialLoadsTheNextThenReportsCompletedNeverClosed) {
  Initialise();
  ScriptedInterstitialAd& shown = Interstitial();
  Deliver([&] { shown.RaiseLoaded(); });
  mgr_->ShowAd(AdType::FullScreen, screen_);
  screen_->onCall = [&](const std::string& call) {
    if (call != "OnAdCompleted") return;
    // By the time the listener is told, the old interstitial has been destroyed and its successor
    // is already loading.
    EXPECT_TRUE(shown.destroyed());
    EXPECT_NE(&Interstitial(), &shown);
    EXPECT_EQ(Interstitial().unitId(), kIds.fullScreen);
    EXPECT_EQ(Interstitial().loadCount(), 1);
  };
  Deliver([&] { shown.RaiseOpening(); });
  // Leaving the application is delivered between opening and closing to show that it adds no
  // journal entry.
  Deliver([&] { shown.RaiseLeavingApplication(); });
  Deliver([&] { shown.RaiseClosed(); });
  EXPECT_EQ(journal_, (Journal{"OnAdShow", "OnAdCompleted"}));
  // The first interstitial and the one loaded by the close; leaving the application started none.
  EXPECT_EQ(sdk_->interstitialAds().size(), 2u);
}

TEST_F(AdMgrTest, AFailedInterstitialLoadReportsFailedAndIsNotReloaded) {
  Initialise();
  // Nothing is loaded yet, so this shows nothing, but the manager still remembers the listener and
  // reports the later failure to it. A rewarded load failure, by contrast, calls no listener.
  mgr_->ShowAd(AdType::FullScreen, screen_);
  Deliver([&] { Interstitial().RaiseFailedToLoad("no fill"); });
  // These 4 s would be enough for a two-second retry like the rewarded one; the count of one shows
  // there is none.
  Frames(200);
  EXPECT_EQ(journal_, Journal{"OnAdFailed"});
  EXPECT_EQ(sdk_->interstitialAds().size(), 1u);
}

TEST_F(AdMgrTest, EveryHandlerLogsItsLine) {
  Initialise();
  const std::string full(kIds.fullScreen);
  struct Case {
    std::function<void()> raise;
    std::string line;
  };
  // The lambdas look the advertisement up when they run, not when the table is built. The
  // interstitial's close comes last because it replaces the interstitial. Rewards of 1.0 and 2.5
  // check that a whole amount is printed without decimals.
  const Case cases[] = {
      {[&] { Slot(0).RaiseLoaded(); }, "AdMgr HandleRewardedAdLoaded event received"},
      {[&] { Slot(0).RaiseFailedToLoad("No fill"); },
       "AdMgr HandleRewardedAdFailedToLoad event received with message: No fill"},
      {[&] { Slot(0).RaiseOpening(); }, "AdMgr HandleRewardedAdOpening event received"},
      {[&] { Slot(0).RaiseFailedToShow("busy"); },
       "AdMgr HandleRewardedAdFailedToShow event received with message: busy"},
      {[&] { Slot(0).RaiseUserEarnedReward(1.0, "coins"); },
       "AdMgr HandleRewardedAdRewarded event received for 1 coins"},
      {[&] { Slot(0).RaiseUserEarnedReward(2.5, "gems"); },
       "AdMgr HandleRewardedAdRewarded event received for 2.5 gems"},
      // No request yet: the placement is still FullScreen, which has no slot.
      {[&] { Slot(0).RaiseClosed(); },
       "AdMgr HandleRewardedAdClosed event received. ShowType:FullScreen " + full + " Index:-1"},
      {[&] { Interstitial().RaiseLoaded(); }, "AdMgr HandleAdLoaded event received"},
      {[&] { Interstitial().RaiseFailedToLoad("timeout"); },
       "AdMgr HandleFailedToReceiveAd event received with message: timeout"},
      {[&] { Interstitial().RaiseOpening(); }, "AdMgr HandleAdOpened event received"},
      {[&] { Interstitial().RaiseLeavingApplication(); },
       "AdMgr HandleAdLeavingApplication event received"},
      {[&] { Interstitial().RaiseClosed(); }, "AdMgr HandleAdClosed event received"},
  };
  for (const Case& c : cases) {
    // Dropping earlier output, including the initialisation line, lets the next check demand
    // exactly one line for this event.
    capture_.sink().Clear();
    Deliver(c.raise);
    // An assertion rather than an expectation, because the lines below read element 0 and need it
    // to exist.
    ASSERT_EQ(capture_->lines().size(), 1u) << c.line;
    EXPECT_EQ(capture_->lines()[0].message, c.line);
    EXPECT_EQ(capture_->lines()[0].level, LogLevel::Info);
  }
  // With no request made, the failed loads start no retry and the close has no slot to refill, so
  // the two initial advertisements remain the total.
  EXPECT_EQ(sdk_->rewardedAds().size(), 2u) << "nothing without a slot was reloaded";
}

TEST_F(AdMgrTest, EventsFromAnSdkThreadAreHandledOnTheMainThreadAtTheNextFrame) {
  // Set before Initialise, so the ready event also arrives from a worker thread and must be passed
  // on to the main one.
  sdk_->RaiseOnWorkerThread(true);
  Initialise();
  Deliver([&] { Slot(1).RaiseLoaded(); });
  mgr_->ShowAd(AdType::RewardTreble, screen_);
  // Raised without Deliver, to look at the moment between the event and the frame that handles it:
  // one entry waits in the dispatcher and the listener has heard nothing.
  Slot(1).RaiseOpening();
  EXPECT_TRUE(journal_.empty()) << "handled before the frame";
  EXPECT_EQ(scene_.dispatcher().pending(), 1u);
  Frame();
  EXPECT_EQ(journal_, Journal{"OnAdShow"});
  ASSERT_EQ(screen_->threads.size(), 1u);
  // The test body steps the scene itself, so its own thread is the main thread the listener must
  // be called on.
  EXPECT_EQ(screen_->threads[0], std::this_thread::get_id());
}

TEST_F(AdMgrTest, AListenerWhoseScreenIsGoneIsNeverCalled) {
  Initialise();
  Deliver([&] { Interstitial().RaiseLoaded(); });
  mgr_->ShowAd(AdType::FullScreen, screen_);
  // screen_ must not be used after this. The journal belongs to the fixture, so it can still show
  // whether a call was made.
  scene_.Destroy(&screen_->gameObject());
  Frame();
  // Late events of the interstitial, after its screen closed.
  Deliver([&] { Interstitial().RaiseOpening(); });
  Deliver([&] { Interstitial().RaiseClosed(); });
  Deliver([&] { Interstitial().RaiseFailedToLoad("late"); });
  EXPECT_TRUE(journal_.empty());
  // The manager did handle the late events, as its log line shows; what is missing is the call to
  // the listener.
  EXPECT_TRUE(capture_->Has(LogLevel::Info, "AdMgr HandleAdClosed event received"));
}

TEST_F(AdMgrTest, AListenerThatIsNotAComponentIsRefused) {
  Initialise();
  Deliver([&] { Slot(0).RaiseLoaded(); });
  PlainListener plain;
  mgr_->ShowAd(AdType::RewardDraw, &plain);
  // One error is logged and the listener is dropped, but the request itself goes ahead.
  EXPECT_EQ(capture_->Count(LogLevel::Error), 1u);
  EXPECT_EQ(Slot(0).showCount(), 1) << "the advertisement still shows";
  Deliver([&] { Slot(0).RaiseOpening(); });
  EXPECT_EQ(plain.calls, 0);
}

TEST_F(AdMgrTest, NothingRunsAfterTheManagerIsDestroyed) {
  Initialise();
  mgr_->ShowAd(AdType::RewardDraw, screen_);
  // The request replaced the unloaded advertisement, so this is the third rewarded one. Both
  // references are taken now because the manager cannot be asked for them once it is gone.
  ScriptedRewardedAd& failing = Slot(0);
  ScriptedInterstitialAd& interstitial = Interstitial();
  Deliver([&] { failing.RaiseFailedToLoad("offline"); });  // a retry is pending
  scene_.Destroy(&mgr_->gameObject());
  Frame();
  EXPECT_EQ(AdMgr::Instance(), nullptr);
  EXPECT_TRUE(interstitial.destroyed());
  // Clears the lines from before the destruction, so the final check covers what happens
  // afterwards.
  capture_.sink().Clear();
  failing.RaiseOpening();
  EXPECT_EQ(scene_.dispatcher().pending(), 0u) << "late events are dropped, not queued";
  // 150 frames are 3 s, well past the 2 s at which the pending retry would have run.
  Frames(150);
  EXPECT_EQ(sdk_->rewardedAds().size(), 3u) << "the retry died with the manager";
  EXPECT_TRUE(capture_->lines().empty());
  EXPECT_TRUE(journal_.empty());
}

// The whole path with the local SDK: its worker thread, its delays and its overlay.
TEST(AdMgrLocal, AWatchedAdvertisementRewardsClosesAndLoadsAgain) {
  engine::ScopedLogCapture capture;
  Journal journal;
  engine::LocalAdSdkSettings settings;
  // At 0.02 s a frame, a load takes 25 frames, and the showing and lingering times together make
  // 75. The runs of 30 and 80 frames below leave five spare for events to be passed on and
  // handled.
  settings.loadSeconds = 0.5f;
  settings.rewardedSeconds = 1.0f;
  settings.lingerSeconds = 0.5f;
  auto sdk = engine::LocalAdSdk::Create(settings);
  engine::SdkServices::UseAds(sdk);
  {
    // The inner block destroys the scene, and the manager and screen with it, before the SDK is
    // taken out of SdkServices and before the journal goes.
    engine::Scene scene;
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        scene.Step(0.02f);
        // The SDK's clock does not follow the scene's, so both advance by the same step. An event
        // raised here is handled in a later scene step.
        sdk->Advance(0.02f);
      }
    };
    AdMgr* mgr = scene.CreateObject("AdMgr")->AddComponent<AdMgr>();
    auto* screen = scene.CreateObject("StoreUI")->AddComponent<ScreenListener>(&journal);
    frames(30);
    ASSERT_TRUE(mgr->rewardedAds()[0] && mgr->rewardedAds()[0]->IsLoaded());
    // Kept for comparison, to prove that closing put a different advertisement in the slot.
    auto shown = mgr->rewardedAds()[0];
    mgr->ShowAd(AdType::RewardDraw, screen);
    EXPECT_EQ(sdk->overlay().kind, engine::AdOverlayKind::Rewarded);
    frames(80);
    EXPECT_FALSE(sdk->overlay().open());
    EXPECT_EQ(journal, (Journal{"OnAdShow", "OnAdCompleted", "OnAdClosed"}));
    for (std::thread::id t : screen->threads) EXPECT_EQ(t, std::this_thread::get_id());
    EXPECT_NE(mgr->rewardedAds()[0], shown);
    // The replacement began loading just before the previous run ended, so it needs its own 25
    // frames before it counts as loaded.
    frames(30);
    EXPECT_TRUE(mgr->rewardedAds()[0]->IsLoaded());
  }
  engine::SdkServices::UseAds(nullptr);
}

}  // namespace
}  // namespace brick
