#include "app/session.h"

#include "app/options.h"
#include "platform/audio/audio_mixer.h"
#include "platform/log/log.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_material.h"
#include "platform/resources/main_scene.h"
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

void OpenSavedProgress(const Options& options) {
  std::filesystem::path folder = engine::ResolveDataFolder(options.dataDir);
  engine::Prefs::Use(engine::PreferenceStore::OpenInFolder(folder));
}

bool LoadGameScene(engine::Scene& scene, const Options& options) {
  if (!options.assetsDir.empty()) engine::Resources::SetRoot(options.assetsDir);
  if (!engine::LoadMainScene(scene)) {
    std::fputs("brickrun: the main scene failed to load (errors above)\n", stderr);
    return false;
  }
  if (options.autoplay) {
    engine::log::Warning("--autoplay: this build has no autoplay bot yet; the run gets no input");
  }
  ApplySkyStandIn(scene, options);
  return true;
}

void StepWithoutSound(engine::Scene& scene, float dt) {
  scene.Step(dt);
  engine::AudioMixer::Instance().AdvanceTime(scene.time().deltaTime());
}

int RunHeadless(const Options& options) {
  OpenSavedProgress(options);
  engine::Scene scene;
  if (!LoadGameScene(scene, options)) return 1;
  auto dt = static_cast<float>(1.0 / options.fps);
  for (long f = 0; f < options.FramesOr(600); ++f) StepWithoutSound(scene, dt);
  return 0;
}

}  // namespace brick::app
