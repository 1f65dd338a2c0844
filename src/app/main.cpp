// brickrun: the game's command line. Plays in a window, or runs headless for tests and the
// autoplay bot.
#include "data/economy_tables.h"
#include "data/prefs_command.h"
#include "game/game_session.h"
#include "platform/log/log.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/sdk/analytics_command.h"

#include <iostream>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: brickrun [options]\n"
    "       brickrun tables economy\n"
    "       brickrun prefs list|get KEY|set KEY VALUE|reset [--data-dir D]\n"
    "       brickrun analytics [--json] [--data-dir D]\n"
    "\n"
    "Plays Brick Runner in a window. Hold the left mouse button, a touch or Space to lay\n"
    "bricks and climb; release to fall.\n"
    "\n"
    "Options:\n"
    "  --help              show this text and exit\n"
    "  --headless          run without a window, GL or audio\n"
    "  --frames N          run N frames, then exit (headless: default 600)\n"
    "  --fps F             frames per simulated second (default 60)\n"
    "  --data-dir D        keep saved progress in D instead of the user's data folder\n";

struct Options {
  bool help = false;
  bool headless = false;
  long frames = 600;
  double fps = 60.0;
  std::string dataDir;
  bool json = false;
  std::vector<std::string> command;  // words that are not options: a tool and its arguments
};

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
    const char* v = nullptr;
    double n = 0;
    if (a == "--help" || a == "-h") {
      opt.help = true;
    } else if (a == "--headless") {
      opt.headless = true;
    } else if (a == "--frames") {
      if (!value(v) || !ParseNumber(a, v, n) || n < 0) return false;
      opt.frames = static_cast<long>(n);
    } else if (a == "--fps") {
      if (!value(v) || !ParseNumber(a, v, n) || n <= 0) return false;
      opt.fps = n;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      opt.dataDir = v;
    } else if (a == "--json") {
      opt.json = true;
    } else if (a.starts_with("--")) {
      std::fprintf(stderr, "brickrun: unknown option '%s' (see --help)\n", argv[i]);
      return false;
    } else {
      opt.command.emplace_back(a);
    }
  }
  return true;
}

// Opens the saved progress of the data folder as the game's preference store.
void OpenSavedProgress(const Options& opt) {
  std::filesystem::path folder = engine::ResolveDataFolder(opt.dataDir);
  engine::Prefs::Use(engine::PreferenceStore::OpenInFolder(folder));
}

int RunTool(const Options& opt) {
  const std::string& tool = opt.command[0];
  std::vector<std::string> args(opt.command.begin() + 1, opt.command.end());
  if (tool == "tables" && args.size() == 1 && args[0] == "economy") {
    brick::WriteEconomyTables(std::cout);
    return 0;
  }
  if (tool == "prefs") {
    OpenSavedProgress(opt);
    return brick::RunPrefsCommand(args, std::cout, std::cerr);
  }
  if (tool == "analytics") {
    if (opt.json) args.push_back("--json");
    return engine::RunAnalyticsCommand(args, engine::ResolveDataFolder(opt.dataDir), std::cout,
                                       std::cerr);
  }
  std::fprintf(stderr, "brickrun: unknown command '%s' (see --help)\n", tool.c_str());
  return 2;
}

int RunHeadless(const Options& opt) {
  brick::GameSession::Settings settings;
  settings.dataFolder = engine::ResolveDataFolder(opt.dataDir);
  std::unique_ptr<brick::GameSession> session = brick::GameSession::Start(settings);
  if (!session) {
    std::fputs("brickrun: the main scene failed to load (errors above)\n", stderr);
    return 1;
  }
  float dt = static_cast<float>(1.0 / opt.fps);
  for (long f = 0; f < opt.frames; ++f) session->Step(dt);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseOptions(argc, argv, opt)) return 2;
  if (opt.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!opt.command.empty()) return RunTool(opt);
  return RunHeadless(opt);
}
