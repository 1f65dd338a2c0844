#if BRICK_HAVE_APP

#include "app/game_loop.h"

#include "app/audio_output.h"
#include "app/frame_renderer.h"
#include "app/gl.h"
#include "app/options.h"
#include "app/screenshot.h"
#include "app/session.h"
#include "app/startup_report.h"
#include "app/window.h"
#include "autoplay/autoplay_bot.h"
#include "data/setting_saver.h"
#include "game/camera_ctrl.h"
#include "platform/random/random.h"
#include "platform/scene/scene.h"
#include "services/ui_mgr.h"
#include "ui/run_guide.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>

namespace brick::app {
namespace {

// The desktop game's own draws differ from run to run, and its analytics records carry real
// times; the core never reads a clock itself.
GameSession::Settings WallClockSettings(const Options& options) {
  GameSession::Settings settings = SessionSettings(options);
  auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
             std::chrono::system_clock::now().time_since_epoch().count();
  settings.seed = static_cast<uint64_t>(now);
  settings.clock = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  return settings;
}

// A window, and the game that loaded beside its opening (null when it could not start; `why`
// says why).
struct WindowAndGame {
  std::unique_ptr<AppWindow> window;
  std::unique_ptr<GameSession> session;
  std::string why;
};

// The game loads on a thread of its own while the window and its GL context open: neither
// needs the other, and each takes tens of milliseconds. The load starts only once the video
// system is up (see AppWindow::BesideOpening). The session binds its context to whichever
// thread calls it, so it moves to the caller's once it has started. The start-up's "game" step
// is what is left to wait for once the context is made.
WindowAndGame OpenWithGame(const Options& options, const WindowOptions& windowOptions,
                           const GameSession::Settings& settings) {
  WindowAndGame opened;
  std::future<std::unique_ptr<GameSession>> loading;
  auto begin = [&] {
    loading =
        std::async(std::launch::async, [&] { return StartGame(options, settings, &opened.why); });
  };
  auto settle = [&] {
    if (loading.valid()) loading.wait();
  };
  AppWindow::BesideOpening beside{.begin = begin, .settle = settle};
  opened.window = AppWindow::Open(windowOptions, beside);
  if (loading.valid()) opened.session = loading.get();
  if (opened.window) MarkStartup("game");
  return opened;
}

// Seconds on the wall clock since the last call (0 on the first).
class FrameClock {
 public:
  float Tick() {
    uint64_t now = SDL_GetPerformanceCounter();
    double seconds = last_ ? static_cast<double>(now - last_) / SDL_GetPerformanceFrequency() : 0.0;
    last_ = now;
    return static_cast<float>(seconds);
  }
  // Forgets the time spent paused, so the game does not jump when it resumes.
  void Restart() { last_ = 0; }

 private:
  uint64_t last_ = 0;
};

}  // namespace

// The bot when --autoplay asks for one: it takes the pointer before each frame.
std::unique_ptr<autoplay::AutoplayBot> BotFor(const Options& options) {
  if (!options.autoplay) return nullptr;
  autoplay::BotSettings settings;
  settings.watchAds = options.ads;
  settings.visitStore = options.store;
  if (options.randomPlay) settings.randomPlay = options.seed;
  return std::make_unique<autoplay::AutoplayBot>(settings);
}

// The window as the player left it last time; a size on the command line wins.
WindowPlacement SavedPlacement(const Options& options) {
  WindowPlacement placement = GameSaveData::SettingSaver::GetWindow();
  if (options.sizeGiven) placement.width = placement.height = 0;
  return placement;
}

int RunWindowed(const Options& options) {
  WindowAndGame opened = OpenWithGame(options, {.width = options.width, .height = options.height},
                                      WallClockSettings(options));
  std::unique_ptr<AppWindow>& window = opened.window;
  std::unique_ptr<GameSession>& session = opened.session;
  if (!window) return 1;
  if (!session) {
    // A player who started the game from a menu sees no terminal: say it in the window. The
    // bot plays unattended, so it only logs.
    if (!options.autoplay) window->ShowError("Brick Runner could not start: " + opened.why);
    return 1;
  }
  auto bound = session->Bind();
  window->Place(SavedPlacement(options));
  engine::Scene& scene = session->scene();
  scene.SetScreenSize(window->drawableSize());
  FrameRenderer renderer;
  MarkStartup("shaders");
  // The sound device opens as the second frame starts, once the first is on screen: a sound
  // server can take longer to answer than the frame takes to draw, and a run that ends after
  // one frame never waits for the device to open and close. Nothing is lost: the first frame's
  // time step is zero, so a sound it starts is still at its beginning when the second frame
  // mixes it.
  std::unique_ptr<AudioOutput> audio;
  FrameClock clock;
  std::unique_ptr<autoplay::AutoplayBot> bot = BotFor(options);
  for (long frame = 0; !options.frames || frame < *options.frames; ++frame) {
    window->PumpEvents(scene.input());
    // Esc leaves the top screen as its close button does; with nothing to leave, it quits.
    if (window->TakeBackRequest() && !UIMgr::Instance().Back()) break;
    if (window->quitRequested()) break;
    // A controller's Start opens the settings over the start screen and closes them again.
    if (window->TakeSettingsRequest()) UIMgr::Instance().Menu();
    if (!window->active()) {
      RunGuide::HoldAfterFocusLoss(scene);
      window->WaitForEvents(100);
      clock.Restart();
      --frame;
      continue;
    }
    if (frame == 1) audio = AudioOutput::Open(session->context().mixer());
    scene.SetScreenSize(window->drawableSize());
    float dt = clock.Tick();
    if (bot) bot->Act(*session, dt);
    session->Step(dt);  // the scene clamps long frames, and mixes the frame's sound
    if (frame == 0) MarkStartup("step");
    renderer.Render(scene, window->drawableSize());
    if (frame == 0) MarkStartup("draw");
    window->Present();
    if (frame == 0) {
      MarkStartup("present");
      ReportFirstFrameEnd(options);
    }
  }
  GameSaveData::SettingSaver::SetWindow(window->placement());
  return 0;
}

int RunScreenshot(const Options& options) {
  WindowAndGame opened = OpenWithGame(
      options, {.width = options.width, .height = options.height, .hidden = true, .vsync = false},
      SessionSettings(options));
  std::unique_ptr<AppWindow>& window = opened.window;
  std::unique_ptr<GameSession>& session = opened.session;
  if (!window || !session) return 1;
  auto bound = session->Bind();
  engine::Scene& scene = session->scene();
  glm::ivec2 size = window->drawableSize();
  scene.SetScreenSize(size);
  FrameRenderer renderer;
  if (!renderer.ok()) return 1;
  auto dt = static_cast<float>(1.0 / options.fps);
  long frames = std::max(options.FramesOr(1), 1L);
  std::vector<uint8_t> pixels;
  std::unique_ptr<autoplay::AutoplayBot> bot = BotFor(options);
  DrawStats last, most;
  FrameClock clock;
  double drawSeconds = 0.0, worstSeconds = 0.0;
  for (long frame = 0; frame < frames; ++frame) {
    window->PumpEvents(scene.input());
    if (bot) bot->Act(*session, dt);
    session->Step(dt);
    // The runner is placed in the first frame; the screen opens once it stands there, and a
    // store page is turned to once the store has started.
    if (frame == 0 && !options.openScreen.empty() && !OpenScreen(scene, options.openScreen))
      return 1;
    if (frame == 1) TurnStorePage(options.openScreen);
    clock.Tick();
    last = renderer.Render(scene, size);
    if (last.drawCalls > most.drawCalls) most = last;
    if (frame + 1 == frames) pixels = ReadPixels(size);
    window->Present();
    // Timed to the frame's end on screen: the driver may still be drawing when Present returns.
    glFinish();
    double seconds = clock.Tick();
    if (frame > 0) drawSeconds += seconds;
    if (frame > 0) worstSeconds = std::max(worstSeconds, seconds);
    if (frame == 0) ReportFirstFrameEnd(options);
  }
  if (!WritePng(options.screenshot, size, pixels)) return 1;
  std::printf("brickrun: saved frame %ld (%dx%d) to %s\n", frames, size.x, size.y,
              options.screenshot.c_str());
  std::printf("brickrun: draw calls %zu in the last frame, %zu in the busiest\n", last.drawCalls,
              most.drawCalls);
  if (frames > 1)
    std::printf("brickrun: drawing a frame took %.3f ms on average, %.3f ms at worst\n",
                drawSeconds * 1000.0 / static_cast<double>(frames - 1), worstSeconds * 1000.0);
  return 0;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
