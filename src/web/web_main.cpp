// The page's entry point. The page (web/brick.js) turns its address's query into the game's
// command line (?autoplay=1&levels=3&seed=7 is --autoplay --levels 3 --seed 7) and calls
// main once the wasm, the packed content and the fonts are in; main starts the game and hands
// the loop to the browser's animation frames.
#include "app/content_folder.h"
#include "app/options.h"
#include "platform/log/log.h"
#include "platform/prefs/web_saves.h"
#include "web/web_game.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::unique_ptr<brick::web::WebGame> game;
std::string state;

void Frame(void*) {
  game->Frame();
}

// Takes the page's own --speed N out of the arguments; 1 when absent.
long TakeSpeed(std::vector<char*>& args) {
  for (size_t i = 1; i + 1 < args.size(); ++i) {
    if (std::strcmp(args[i], "--speed") != 0) continue;
    long speed = std::atol(args[i + 1]);
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return speed;
  }
  return 1;
}

}  // namespace

extern "C" {

// The game's state for the page's tests, as JSON (see WebGame::StateJson); "{}" before it has
// started. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* brick_state() {
  state = game ? game->StateJson() : "{}";
  return state.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  long speed = TakeSpeed(args);
  brick::app::Options options;
  if (std::optional<int> exit =
          brick::app::ParseOptions(static_cast<int>(args.size()), args.data(), options))
    return *exit;
  engine::log::SetStderrLevel(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  // Saves live in the page's own folder (kept in IndexedDB), not the desktop's.
  if (options.dataDir.empty()) options.dataDir = engine::web_saves::Folder().string();
  if (!brick::app::ResolveContentFolder(options.assetsDir)) return 1;
  game = brick::web::WebGame::Start(options, speed);
  if (!game) return 1;
  emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
  return 0;
}
