#include "game/game_session.h"

#include "game/game_components.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/component_registry.h"
#include "platform/resources/main_scene.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/sdk/local_analytics_sdk.h"
#include "platform/sdk/platform_native_bridge.h"
#include "platform/sdk/sdk_services.h"

#include <algorithm>

namespace brick {

std::unique_ptr<GameSession> GameSession::Start(const Settings& settings, std::string* why) {
  std::unique_ptr<GameSession> session(new GameSession());
  // What the game logs also reaches whoever started it (a test's capture, a tool's console).
  session->context_ = std::make_unique<engine::EngineContext>(engine::log::SharedThreadHub());
  engine::ContextBinding bound(*session->context_);
  RegisterAllComponents(session->context_->components());
  if (settings.content) {
    engine::Resources::SetContent(settings.content);
  } else if (!settings.assetsRoot.empty()) {
    engine::Resources::SetRoot(settings.assetsRoot);
  }
  engine::Resources::SetBrokenReferences(settings.brokenReferences);
  session->scene_ = std::make_unique<engine::Scene>(*session->context_);
  engine::Scene* scene = session->scene_.get();
  scene->SetRandom(std::make_unique<engine::Pcg32>(settings.seed));

  std::function<double()> clock = settings.clock;
  if (!clock) clock = [scene] { return scene->time().time(); };
  if (settings.dataFolder.empty()) {
    engine::SdkServices::UseAnalytics(
        engine::LocalAnalyticsSdk::CreateInMemory(clock, settings.seed));
  } else {
    std::shared_ptr<engine::PreferenceStore> store =
        engine::PreferenceStore::OpenInFolder(settings.dataFolder);
    if (store->state() == engine::PrefSaving::InUse) {
      std::string reason = "The data folder " + settings.dataFolder.string() +
                           " is in use by another game; one game at a time can play from a folder";
      engine::log::Error(reason);
      if (why) *why = reason;
      return nullptr;
    }
    engine::Prefs::Use(std::move(store));
    engine::SdkServices::UseAnalytics(
        engine::LocalAnalyticsSdk::OpenInFolder(settings.dataFolder, clock, settings.seed));
  }
  engine::LocalAdSdkSettings adSettings;
  adSettings.seed = settings.seed;
  session->ads_ = engine::LocalAdSdk::Create(adSettings);
  engine::SdkServices::UseAds(session->ads_);
  engine::SdkServices::UseNative(engine::CreatePlatformNativeBridge());

  if (!engine::LoadMainScene(*scene)) {
    engine::log::Error("the main scene failed to load");
    if (why) *why = "the game's content did not load (the reasons are in the log)";
    return nullptr;
  }
  return session;
}

GameSession::~GameSession() {
  // The scene goes first: its components still talk to the SDKs while they are destroyed.
  engine::ContextBinding bound(*context_);
  scene_.reset();
}

void GameSession::Step(float dt) {
  engine::ContextBinding bound(*context_);
  // A phone's advertisement covers the game and the engine stands still until it closes. The
  // overlay plays that part here: while it is open the scene steps without time, so the run, its
  // physics and its tweens wait, and only the advertisement's own countdown goes on.
  const float frame = std::clamp(dt, 0.0f, engine::Time::kMaxDeltaTime);
  scene_->Step(ads_->overlay().open() ? 0.0f : frame);
  ads_->Advance(frame);
  sinceSaveRetry_ += frame;
  if (sinceSaveRetry_ >= kSaveRetrySeconds) {
    sinceSaveRetry_ = 0.0f;
    engine::Prefs::Current().RetrySaves();
  }
}

}  // namespace brick
