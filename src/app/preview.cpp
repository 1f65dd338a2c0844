#if BRICK_HAVE_APP

#include "app/preview.h"

#include "app/frame/view_fit.h"
#include "app/frame_renderer.h"
#include "app/options.h"
#include "app/screenshot.h"
#include "app/session.h"
#include "app/window.h"
#include "data/player_saver.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"

#include <glm/geometric.hpp>

#include "data/main_const.h"
#include "game/game_mgr.h"
#include "services/ui_mgr.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace brick::app {
namespace {

// Frames stepped before drawing: the level build runs in Start, its pieces settle after.
constexpr int kSettleFrames = 3;

bool ParseLevel(const std::string& text, int& level) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || n < 1 || n > 1000000) return false;
  level = static_cast<int>(n);
  return true;
}

// A template shown on its own still needs a sun and a calm background.
void LightBareScene(engine::Scene& scene) {
  engine::RenderSettings& look = scene.renderSettings();
  look.SetFogColor({0.86f, 0.9f, 0.95f, 1.0f});
  if (!look.lights().empty()) return;
  engine::GameObject* sun = scene.CreateObject("PreviewSun");
  sun->transform().SetEulerAngles({60.0f, -35.0f, 0.0f});
  sun->AddComponent<engine::Light>();
}

// A designer's map shows the course itself: no fog, and no decoration around it.
void ShowCourseOnly(engine::Scene& scene) {
  scene.renderSettings().SetFogEnabled(false);
  GameMgr* game = GameMgr::Instance();
  engine::GameObject* level = game ? game->levelObj.get() : nullptr;
  if (!level || game->sceneLook() < 0) return;
  std::string_view decoration = MainConst::LevelSceneConfigs[game->sceneLook()].pfbName;
  if (engine::GameObject* dressing = level->FindChild(decoration)) dressing->SetActive(false);
}

// What a preview shows: the game as it starts on a level, or a template on its own.
struct PreviewSubject {
  std::unique_ptr<GameSession> game;
  std::optional<engine::ContextBinding> bound;  // the game's, while it is previewed
  std::unique_ptr<engine::Scene> bare;
  engine::Scene& scene() { return game ? game->scene() : *bare; }
  void Step(float dt) {
    if (game) {
      game->Step(dt);
    } else {
      bare->Step(dt);
    }
  }
};

// Builds the scene to preview; false after saying why.
bool BuildPreviewScene(const std::vector<std::string>& args, const Options& options,
                       PreviewSubject& subject) {
  if (args.size() == 2 && args[0] == "level") {
    int level = 0;
    if (!ParseLevel(args[1], level)) {
      std::fprintf(stderr, "brickrun preview: level must be a number from 1, got '%s'\n",
                   args[1].c_str());
      return false;
    }
    // No data folder: previewing never touches the player's saved progress. The session builds
    // the saved level as it starts (level 1 in an empty store), so the level asked for is built
    // again in its place, start screen and all.
    subject.game = StartGame(options, GameSession::Settings{});
    if (!subject.game) return false;
    subject.bound.emplace(subject.game->context());
    GameSaveData::PlayerSaver::SetLevelId(level);
    if (GameMgr* game = GameMgr::Instance()) {
      UIMgr::Instance().Pop();
      game->CreateGame();
    }
    return true;
  }
  if (args.size() == 2 && args[0] == "template") {
    engine::TemplateRef source = engine::Resources::LoadTemplate(args[1]);
    if (!source) {
      std::fprintf(stderr, "brickrun preview: template '%s' failed to load (errors above)\n",
                   args[1].c_str());
      return false;
    }
    subject.bare = std::make_unique<engine::Scene>();
    engine::Instantiate(*subject.bare, source);
    LightBareScene(*subject.bare);
    return true;
  }
  std::fputs("brickrun preview: expected 'level L' or 'template PATH' (see --help)\n", stderr);
  return false;
}

}  // namespace

int RunPreview(const std::vector<std::string>& args, const Options& options) {
  if (options.out.empty()) {
    std::fputs("brickrun preview: --out FILE.png is required\n", stderr);
    return 2;
  }
  auto window = AppWindow::Open(
      {.width = options.width, .height = options.height, .hidden = true, .vsync = false});
  if (!window) return 1;
  glm::ivec2 size = window->drawableSize();
  PreviewSubject subject;
  if (!BuildPreviewScene(args, options, subject)) return 1;
  engine::Scene& scene = subject.scene();
  scene.SetScreenSize(size);
  for (int i = 0; i < kSettleFrames; ++i) subject.Step(static_cast<float>(1.0 / options.fps));
  if (subject.game) ShowCourseOnly(scene);

  FrameRenderer renderer;
  if (!renderer.ok()) return 1;
  // A first pass collects what there is to frame; the second draws it from above.
  FrameOptions frame;
  frame.drawWidgets = false;
  renderer.Render(scene, size, frame);
  Bounds bounds = DrawListBounds(renderer.drawList());
  if (bounds.empty) std::fputs("brickrun preview: nothing to draw; the picture is empty\n", stderr);
  Sphere focus{bounds.center(), std::max(glm::length(bounds.size()) * 0.5f, 1.0f)};
  frame.camera = TopDownView(bounds, size);
  frame.shadowFocus = focus;
  renderer.Render(scene, size, frame);
  std::vector<uint8_t> pixels = ReadPixels(size);
  if (!WritePng(options.out, size, pixels)) return 1;
  glm::vec3 extent = bounds.size();
  std::printf("brickrun preview: %zu renderers, %.1f x %.1f units (x by z), saved to %s\n",
              renderer.drawList().items.size(), extent.x, extent.z, options.out.c_str());
  return 0;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
