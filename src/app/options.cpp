#include "app/options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace brick::app {

const char* const kUsage =
    "Usage: brickrun [options]\n"
    "       brickrun tables economy\n"
    "       brickrun prefs list|get KEY|set KEY VALUE|reset|hash [--data-dir D]\n"
    "       brickrun analytics [--json] [--data-dir D]\n"
    "       brickrun inspect level L [--data-dir D]\n"
    "       brickrun drill saves [COUNT] [--seed S] [--data-dir D]\n"
    "       brickrun drill check JOURNAL [--data-dir D]\n"
    "       brickrun preview level L --out FILE.png\n"
    "       brickrun preview template PATH --out FILE.png\n"
    "       brickrun thumbnail template PATH --out FILE.png [--size N]\n"
    "                [--mesh Mesh/X --material Material/Y]\n"
    "       brickrun check mipmaps [--assets D]\n"
    "\n"
    "Plays Brick Runner in a window. Hold the left mouse button, a touch, Space or a\n"
    "controller's B, X, Y or trigger to lay bricks and climb; release to fall (or switch on\n"
    "tap to hold in the settings). Arrows, Tab and Enter, or the d-pad and A, use the\n"
    "screens' buttons; a controller's Start opens the settings. F11 toggles full screen;\n"
    "Esc closes the settings or the store, or quits. The window keeps its size and full\n"
    "screen from one game to the next.\n"
    "\n"
    "Options:\n"
    "  --help              show this text and exit\n"
    "  --headless          run without a window, GL or audio\n"
    "  --frames N          run N frames, then exit (headless: default 600)\n"
    "  --fps F             frames per simulated second (default 60)\n"
    "  --data-dir D        keep saved progress in D instead of the user's data folder\n"
    "  --assets D          read the game's content from D instead of the built-in assets\n"
    "  --screenshot F.png  render --frames frames (default 1) and save the last one\n"
    "  --open-screen NAME  a screenshot or headless run opens screen NAME (StoreUI, SettingUI)\n"
    "                      after frame 1; StoreUI:1 turns the store to its brick page\n"
    "  --width W           window, screenshot and preview width in pixels (default 540;\n"
    "                      a window otherwise opens at the size it was left at)\n"
    "  --height H          ... height (default 960)\n"
    "  --autoplay          let the bot play (headless: one line per run; also in a window\n"
    "                      and for --screenshot)\n"
    "  --levels N          levels the bot wins before it stops (default 1)\n"
    "  --seed S            seed of the game's random draws and ad outcomes, and of the\n"
    "                      random player's choices (default 1)\n"
    "  --ads               the bot takes the result screen's advertisement\n"
    "  --store             the bot opens the store before each run, draws when it can\n"
    "                      afford it, and closes it again\n"
    "  --random-play       the bot plays at random, as a careless player: holds and lets go\n"
    "                      blindly at times, takes advertisements or not, visits the store\n"
    "                      and the settings; its choices come from --seed\n"
    "  --runs N            the bot plays N runs, won or lost, instead of --levels levels\n"
    "  --memory            each autoplay line also tells the resident memory (kB)\n"
    "  --startup-time      after the first frame of a headless run, a window or a\n"
    "                      screenshot, print how long after the process started it ended\n"
    "                      (exact to 10 ms) and the wall clock then (--json: as JSON)\n"
    "  --sky PATH          show sky material PATH behind a scene that sets none\n"
    "  --out F.png         where the preview and thumbnail tools write their picture\n"
    "  --size N            thumbnail side in pixels (default 192)\n"
    "  --mesh PATH         thumbnail: the mesh every renderer of the template shows\n"
    "  --material PATH     thumbnail: the material every renderer of the template shows\n"
    "  --json              tools and the bot print JSON (analytics, autoplay)\n";

namespace {

bool ParseNumber(std::string_view flag, const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  if (end == text || *end != '\0') {
    std::fprintf(stderr, "brickrun: %.*s expects a number, got '%s'\n",
                 static_cast<int>(flag.size()), flag.data(), text);
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "brickrun: %s needs a value\n", argv[i]);
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto size = [&](int& out) {
      const char* v = nullptr;
      double n = 0;
      if (!value(v) || !ParseNumber(a, v, n)) return false;
      if (n < 16 || n > 8192) {
        std::fprintf(stderr, "brickrun: %s must be between 16 and 8192 pixels\n", argv[i - 1]);
        return false;
      }
      out = static_cast<int>(n);
      return true;
    };
    const char* v = nullptr;
    double n = 0;
    if (a == "--help" || a == "-h") {
      opt.help = true;
    } else if (a == "--headless") {
      opt.headless = true;
    } else if (a == "--autoplay") {
      opt.autoplay = true;
    } else if (a == "--ads") {
      opt.ads = true;
    } else if (a == "--store") {
      opt.store = true;
    } else if (a == "--memory") {
      opt.memory = true;
    } else if (a == "--startup-time") {
      opt.startupTime = true;
    } else if (a == "--random-play") {
      opt.randomPlay = true;
    } else if (a == "--levels" || a == "--seed" || a == "--runs") {
      if (!value(v) || !ParseNumber(a, v, n)) return false;
      if (n < 0 || n != std::floor(n) || n > 1e9) {
        std::fprintf(stderr, "brickrun: %s expects a whole number from 0, got '%s'\n", argv[i - 1],
                     v);
        return false;
      }
      if (a == "--levels") {
        opt.levels = static_cast<long>(n);
      } else if (a == "--runs") {
        opt.runs = static_cast<long>(n);
      } else {
        opt.seed = static_cast<uint64_t>(n);
      }
    } else if (a == "--json") {
      opt.json = true;
    } else if (a == "--frames") {
      if (!value(v) || !ParseNumber(a, v, n) || n < 0) return false;
      opt.frames = static_cast<long>(n);
    } else if (a == "--fps") {
      if (!value(v) || !ParseNumber(a, v, n) || n <= 0) return false;
      opt.fps = n;
    } else if (a == "--width" || a == "--height") {
      opt.sizeGiven = true;
      if (!size(a == "--width" ? opt.width : opt.height)) return false;
    } else if (a == "--size") {
      if (!size(opt.thumbnailSize)) return false;
    } else if (a == "--data-dir" || a == "--assets" || a == "--screenshot" || a == "--sky" ||
               a == "--out" || a == "--open-screen" || a == "--mesh" || a == "--material") {
      if (!value(v)) return false;
      std::string& field = a == "--data-dir"      ? opt.dataDir
                           : a == "--assets"      ? opt.assetsDir
                           : a == "--screenshot"  ? opt.screenshot
                           : a == "--sky"         ? opt.sky
                           : a == "--open-screen" ? opt.openScreen
                           : a == "--mesh"        ? opt.mesh
                           : a == "--material"    ? opt.material
                                                  : opt.out;
      field = v;
    } else if (a.starts_with("--")) {
      std::fprintf(stderr, "brickrun: unknown option '%s' (see --help)\n", argv[i]);
      return false;
    } else {
      opt.command.emplace_back(a);
    }
  }
  return true;
}

}  // namespace brick::app
