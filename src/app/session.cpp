/*
 * Turns the command line's options into a started GameSession and drives it frame by frame when
 * there is no window. StartGame settles the assets root and the sky before a caller sees the
 * session. The screen request is then handled in two steps, OpenScreen after the first frame and
 * TurnStorePage after the second, because the store's page can be turned only once the store has
 * had a frame to start.
 */
#include "app/session.h"

#include "app/options.h"
#include "app/startup_report.h"
#include "game/camera_ctrl.h"
#include "platform/log/log.h"
#include "platform/prefs/data_folder.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_material.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"
#include "services/ui_mgr.h"
#include "ui/store_ui.h"

#include <cstdio>
#include <cstdlib>

namespace brick::app {
namespace {

void ApplySkyStandIn(engine::Scene& scene, const Options& options) {
  // A sky the scene already has wins; the option only fills a gap, and an asset that does not load
  // leaves the scene as it was.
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

GameSession::Settings AutoplaySessionSettings(const Options& options) {
  GameSession::Settings settings = SessionSettings(options);
  settings.seed = options.seed;
  return settings;
}

autoplay::AutoplayOptions AutoplayOptionsFor(const Options& options) {
  autoplay::AutoplayOptions autoplay;
  autoplay.levels = static_cast<int>(options.levels);
  autoplay.fps = options.fps;
  autoplay.json = options.json;
  autoplay.watchAds = options.ads;
  autoplay.visitStore = options.store;
  autoplay.reportMemory = options.memory;
  autoplay.runs = static_cast<int>(options.runs);
  // The seed goes in here only for random play, so the session and the bot's choices then repeat
  // together from one --seed.
  if (options.randomPlay) autoplay.randomPlay = options.seed;
  return autoplay;
}

std::unique_ptr<GameSession> StartGame(const Options& options,
                                       const GameSession::Settings& settings, std::string* why) {
  // Worked on as a copy: the assets root and the broken reference policy replace whatever the
  // caller's settings held.
  GameSession::Settings played = settings;
  played.assetsRoot = options.assetsDir;
  // A damaged file of an installed game costs only what uses it; the designers' tools keep
  // failing on it.
  played.brokenReferences = engine::BrokenReferences::LeaveOut;
  std::unique_ptr<GameSession> session = GameSession::Start(played, why);
  if (!session) {
    std::fputs("brickrun: the game could not start (errors above)\n", stderr);
    return nullptr;
  }
  // Held until the function returns, so the sky is loaded with this session bound. RunHeadless
  // takes a binding of its own before it steps.
  auto bound = session->Bind();
  ApplySkyStandIn(session->scene(), options);
  return session;
}

bool OpenScreen(engine::Scene& scene, const std::string& request) {
  // "StoreUI:1" gives "StoreUI"; with no colon, find returns npos and substr keeps the whole
  // request.
  std::string name = request.substr(0, request.find(':'));
  if (!UIMgr::Instance().Push(name)) {
    std::fprintf(stderr, "brickrun: screen '%s' did not open (errors above)\n", name.c_str());
    return false;
  }
  if (name == StoreUI::kName)
    if (CameraCtrl* camera = CameraCtrl::Main(scene)) camera->MoveStoreNear();
  return true;
}

void TurnStorePage(const std::string& request) {
  size_t colon = request.find(':');
  // A plain screen name asks for no page. After a colon atoi reads the number, and text that is no
  // number counts as page 0.
  if (colon == std::string::npos) return;
  engine::GameObject* store = UIMgr::Instance().FindUI(StoreUI::kName);
  if (auto* ui = store ? store->GetComponent<StoreUI>() : nullptr)
    ui->OnPageUnCheck(std::atoi(request.c_str() + colon + 1));
}

int RunHeadless(const Options& options) {
  std::unique_ptr<GameSession> session = StartGame(options, SessionSettings(options));
  if (!session) return 1;
  MarkStartup("game");
  auto bound = session->Bind();
  auto dt = static_cast<float>(1.0 / options.fps);
  for (long f = 0; f < options.FramesOr(600); ++f) {
    session->Step(dt);
    if (f == 0) {
      MarkStartup("step");
      ReportFirstFrameEnd(options);
    }
    // As for a screenshot: the runner is placed in the first frame, the screen opens over it.
    if (f == 0 && !options.openScreen.empty()) OpenScreen(session->scene(), options.openScreen);
    // Runs after the second step, so the store opened at frame 0 has been stepped once; a run of
    // one frame never gets here.
    if (f == 1) TurnStorePage(options.openScreen);
  }
  return 0;
}

}  // namespace brick::app
