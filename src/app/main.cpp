// brickrun: the game's command line. Plays in a window, or runs headless for tests and the
// autoplay bot; also takes screenshots and runs the designers' and testers' tools.
#include "app/game_loop.h"
#include "app/options.h"
#include "app/session.h"
#include "app/tool_commands.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[maybe_unused]] bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brick::app;
  Options opt;
  if (!ParseOptions(argc, argv, opt)) return 2;
  if (opt.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!opt.command.empty()) return RunTool(opt);
  if (opt.headless) return RunHeadless(opt);
#if BRICK_HAVE_APP
  if (!opt.screenshot.empty()) return RunScreenshot(opt);
  if (HaveDisplay()) return RunWindowed(opt);
  std::fputs("brickrun: no display found; running headless instead.\n", stderr);
#else
  std::fputs("brickrun: built without a window; running headless instead.\n", stderr);
#endif
  return RunHeadless(opt);
}
