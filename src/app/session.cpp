#include "app/session.h"

#include "app/options.h"
#include "app/startup_report.h"
#include "platform/audio/audio_mixer.h"
#include "platform/log/log.h"
#include "platform/prefs/data_folder.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_material.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"

#include <cstdio>

namespace brick::app {
namespace {

void ApplySkyStandIn(engine::Scene& scene, const Options& options) {
  if (options.sky.empty() || scene.renderSettings().skyMaterial()) return;
  if (auto sky = engine::Resources::LoadAsset<engine::SkyMaterial>(options.sky))
    scene.renderSettings().SetSkyMaterial(sky);
}

}  // namespace

GameSession::Settings SessionSettings(const Options& options) {
  GameSession::Settings settings;
  settings.dataFolder = engine::ResolveDataFolder(options.dataDir);
  return settings;
}

std::unique_ptr<GameSession> StartGame(const Options& options,
                                       const GameSession::Settings& settings) {
  if (!options.assetsDir.empty()) engine::Resources::SetRoot(options.assetsDir);
  std::unique_ptr<GameSession> session = GameSession::Start(settings);
  if (!session) {
    std::fputs("brickrun: the main scene failed to load (errors above)\n", stderr);
    return nullptr;
  }
  ApplySkyStandIn(session->scene(), options);
  MarkStartup("game");
  return session;
}

void StepWithoutSound(GameSession& session, float dt) {
  session.Step(dt);
  engine::AudioMixer::Instance().AdvanceTime(session.scene().time().deltaTime());
}

int RunHeadless(const Options& options) {
  std::unique_ptr<GameSession> session = StartGame(options, SessionSettings(options));
  if (!session) return 1;
  auto dt = static_cast<float>(1.0 / options.fps);
  for (long f = 0; f < options.FramesOr(600); ++f) {
    StepWithoutSound(*session, dt);
    if (f == 0) {
      MarkStartup("step");
      ReportFirstFrameEnd(options);
    }
  }
  return 0;
}

}  // namespace brick::app
