// brickrun: the game's command line. Plays in a window, or runs headless for tests and the
// autoplay bot; also takes screenshots and runs the designers' and testers' tools.
#include "app/content_folder.h"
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
#include <optional>
#include <string>

namespace {

[[maybe_unused]] bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Playing and the tools that build scenes or read pictures need the game's content.
bool NeedsContent(const brick::app::Options& opt) {
  if (opt.command.empty()) return true;
  const std::string& tool = opt.command[0];
  return tool == "inspect" || tool == "preview" || tool == "thumbnail" || tool == "check";
}

// The console log from `fallback` up, the level of this way of running, unless BRICK_LOG or -v
// asks for another.
void SetConsoleLevel(const brick::app::Options& opt, engine::LogLevel fallback) {
  engine::LogLevel level = opt.verbose ? engine::LogLevel::Info : fallback;
  const char* asked = std::getenv("BRICK_LOG");
  if (asked && *asked && !engine::log::ParseLevel(asked, level))
    std::fprintf(stderr, "brickrun: BRICK_LOG=%s is not debug, info, warning or error; ignored\n",
                 asked);
  engine::log::SetStderrLevel(level);
}

// --headless --autoplay: the bot plays the game the options start, without sound.
int RunAutoplay(const brick::app::Options& opt) {
  SetConsoleLevel(opt, engine::LogLevel::Warning);  // the run lines stay readable
  std::unique_ptr<brick::GameSession> session =
      brick::app::StartGame(opt, brick::app::AutoplaySessionSettings(opt));
  if (!session) return 1;
  return brick::autoplay::RunAutoplay(*session, brick::app::AutoplayOptionsFor(opt), std::cout,
                                      std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brick::app;
  MarkStartup("main");
  Options opt;
  if (std::optional<int> exit = ParseOptions(argc, argv, opt)) return *exit;
  if (NeedsContent(opt) && !ResolveContentFolder(opt.assetsDir)) return kExitFailed;
  if (!opt.command.empty()) return RunTool(opt);
  if (opt.headless && opt.autoplay) return RunAutoplay(opt);
#if BRICK_HAVE_APP
  if (!opt.headless && (!opt.screenshot.empty() || HaveDisplay())) {
    // A player's terminal sees only what went wrong.
    SetConsoleLevel(opt, engine::LogLevel::Warning);
    return opt.screenshot.empty() ? RunWindowed(opt) : RunScreenshot(opt);
  }
#endif
  SetConsoleLevel(opt, engine::LogLevel::Info);
  if (opt.headless) return RunHeadless(opt);
#if BRICK_HAVE_APP
  std::fputs("brickrun: no display found; running headless instead.\n", stderr);
#else
  std::fputs("brickrun: built without a window; running headless instead.\n", stderr);
#endif
  return RunHeadless(opt);
}
