// A game started on a small world, for the screen tests: the level fixture's short courses, each
// with a five-layer finish tower, the game's own screen templates (plain placeholders for the
// settings and the store), a sound player with four short clips named after their effects, an
// ad manager over a scripted advertisement SDK, and an analytics SDK that records what it is
// sent. Saved progress starts fresh; the scene's random source can be scripted.
#pragma once

#include "game/level_fixture.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/scene/scene.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/scripted_ad_sdk.h"
#include "services/ui_mgr.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
}  // namespace engine

namespace brick {
class GameMgr;
class GameUI;
}  // namespace brick

namespace brick::testing {

// Keeps what the game reports, one line each: "begin 1", "completed 1", "failed 1",
// "event Level1 Value=1".
class RecordingAnalytics : public engine::AnalyticsSdk {
 public:
  void Start(std::string_view, std::string_view) override {}
  std::string DeviceId() override { return "device"; }
  engine::AnalyticsAccount SetAccount(std::string_view accountId) override {
    return {std::string(accountId)};
  }
  void SetAccountType(const engine::AnalyticsAccount&, engine::AnalyticsAccountType) override {}
  void OnMissionBegin(std::string_view id) override { lines.push_back("begin " + std::string(id)); }
  void OnMissionCompleted(std::string_view id) override {
    lines.push_back("completed " + std::string(id));
  }
  void OnMissionFailed(std::string_view id, std::string_view) override {
    lines.push_back("failed " + std::string(id));
  }
  void OnEvent(std::string_view id, const std::map<std::string, std::string>& parameters) override;

  std::vector<std::string> lines;
};

// Draws the given 32-bit words in order, then the last one again.
class ScriptedRandom : public engine::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<uint32_t> words) : words_(std::move(words)) {}
  uint32_t NextU32() override;

  // The word whose Value() is the largest one at most `value` (`above` false) or the smallest
  // one above it (`above` true).
  static uint32_t WordNear(float value, bool above);

 private:
  std::vector<uint32_t> words_;
  size_t next_ = 0;
};

class ScreenWorld {
 public:
  static constexpr int kTowerLayers = 5;
  static constexpr float kFrame = 0.02f;

  ScreenWorld();
  ~ScreenWorld();
  ScreenWorld(const ScreenWorld&) = delete;
  ScreenWorld& operator=(const ScreenWorld&) = delete;

  // Builds the game and runs its first frame: the HUD and the first level's start screen are
  // open, and the rewarded advertisements and the interstitial are loaded and ready.
  void Start();

  engine::Scene& scene() { return world_.scene(); }
  GameMgr& game();
  engine::ScriptedAdSdk& ads() { return *ads_; }
  RecordingAnalytics& analytics() { return *analytics_; }

  void Frame() { scene().Step(kFrame); }
  void Frames(int count);

  // The component of the open screen `name`, or null.
  template <class T>
  T* Screen(std::string_view name) const;
  GameUI& Hud();
  bool IsOpen(std::string_view name) const;
  // The open screens, bottom first.
  std::vector<std::string> OpenScreens() const;

  // Clicks the button of screen `screen` bound to `handler`, as a tap does; false (a test
  // failure) when there is none.
  bool Click(std::string_view screen, std::string_view handler);
  // The text of the widget at `path` under screen `screen`.
  engine::Text* TextAt(std::string_view screen, std::string_view path) const;

  // Starts the run from the start screen, then ends it as the runner does: a win at the finish
  // layer `layer` (which raises the saved level) or, with layer 0, a loss; the result screen
  // opens and starts in the next frame, which this runs.
  void EndRun(int layer, int score);

  // The rewarded advertisement of the result screen's placement.
  engine::ScriptedRewardedAd& TrebleAd();
  engine::ScriptedInterstitialAd& Interstitial();
  // Delivers an SDK event: raised now, handled in the next frame.
  template <class Raise>
  void Deliver(Raise raise) {
    raise();
    Frame();
  }
  // Makes every slot's advertisement loaded again (after one was shown and reloaded).
  void LoadAds();

  // The error and warning lines of the screens, their templates, the screen stack and the sound
  // player (the small world's runner has no model and no collider, and says so).
  static std::vector<std::string> ScreenProblems(const engine::CaptureSink& log);

  // Finishes every playing sound.
  static void Silence();
  // Names of the clips the sound player is playing, in voice order.
  std::vector<std::string> PlayingClips() const;

 private:
  LevelFixture world_;
  std::shared_ptr<engine::ScriptedAdSdk> ads_ = std::make_shared<engine::ScriptedAdSdk>();
  std::shared_ptr<RecordingAnalytics> analytics_ = std::make_shared<RecordingAnalytics>();
};

template <class T>
T* ScreenWorld::Screen(std::string_view name) const {
  engine::GameObject* root = UIMgr::Instance().FindUI(name);
  return root ? root->GetComponent<T>() : nullptr;
}

}  // namespace brick::testing
