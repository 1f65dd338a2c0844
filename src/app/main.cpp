// brickrun: the game's command line. Plays in a window, or runs headless for tests and the
// autoplay bot; also takes screenshots and runs the designers' and testers' tools.
#include "app/game_loop.h"
#include "app/options.h"
#include "app/session.h"
#include "app/startup_report.h"
#include "app/tool_commands.h"
#include "autoplay/autoplay_command.h"
#include "platform/log/log.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

[[maybe_unused]] bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// --headless --autoplay: the bot plays the game the options start, without sound.
int RunAutoplay(const brick::app::Options& opt) {
  engine::log::SetStderrLevel(engine::LogLevel::Warning);  // the run lines stay readable
  brick::GameSession::Settings settings = brick::app::SessionSettings(opt);
  settings.seed = opt.seed;
  std::unique_ptr<brick::GameSession> session = brick::app::StartGame(opt, settings);
  if (!session) return 1;
  brick::autoplay::AutoplayOptions autoplay;
  autoplay.levels = static_cast<int>(opt.levels);
  autoplay.fps = opt.fps;
  autoplay.json = opt.json;
  autoplay.watchAds = opt.ads;
  autoplay.visitStore = opt.store;
  autoplay.reportMemory = opt.memory;
  autoplay.runs = static_cast<int>(opt.runs);
  if (opt.randomPlay) autoplay.randomPlay = opt.seed;
  autoplay.step = brick::app::StepWithoutSound;
  return brick::autoplay::RunAutoplay(*session, autoplay, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brick::app;
  MarkStartup("main");
  Options opt;
  if (!ParseOptions(argc, argv, opt)) return 2;
  if (opt.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!opt.command.empty()) return RunTool(opt);
  if (opt.headless) return opt.autoplay ? RunAutoplay(opt) : RunHeadless(opt);
#if BRICK_HAVE_APP
  if (!opt.screenshot.empty()) return RunScreenshot(opt);
  if (HaveDisplay()) return RunWindowed(opt);
  std::fputs("brickrun: no display found; running headless instead.\n", stderr);
#else
  std::fputs("brickrun: built without a window; running headless instead.\n", stderr);
#endif
  return RunHeadless(opt);
}
