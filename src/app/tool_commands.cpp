#include "app/tool_commands.h"

#include "app/mipmap_check.h"
#include "app/options.h"
#include "app/preview.h"
#include "app/thumbnail.h"
#include "data/economy_tables.h"
#include "data/prefs_command.h"
#include "data/save_check.h"
#include "data/save_drill.h"
#include "game/level_report.h"
#include "platform/log/log.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/sdk/analytics_command.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace brick::app {
namespace {

// The saved progress of the data folder.
std::shared_ptr<engine::PreferenceStore> OpenSavedStore(const Options& opt) {
  return engine::PreferenceStore::OpenInFolder(engine::ResolveDataFolder(opt.dataDir));
}

// "inspect level L": builds level L without touching the saved progress.
int RunInspect(const Options& opt, const std::vector<std::string>& args) {
  int level = 0;
  std::string text = args.size() == 2 ? args[1] : std::string();
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
  if (args.size() != 2 || args[0] != "level" || text.empty() || ec != std::errc() ||
      end != text.data() + text.size()) {
    std::fputs("brickrun: usage: brickrun inspect level L [--data-dir D]\n", stderr);
    return 2;
  }
  engine::log::SetStderrLevel(engine::LogLevel::Warning);
  return brick::InspectLevel(level, OpenSavedStore(opt), std::cout, std::cerr);
}

// "drill saves [COUNT]" makes the game's saves until killed (or COUNT of them), journalling each
// on stdout; "drill check JOURNAL" checks the store against such a journal.
int RunDrill(const Options& opt, const std::vector<std::string>& args) {
  long count = -1;
  const std::string countText = args.size() == 2 ? args[1] : std::string();
  auto [end, ec] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
  bool countOk = countText.empty() ||
                 (ec == std::errc() && end == countText.data() + countText.size() && count >= 0);
  if (args.size() >= 1 && args.size() <= 2 && args[0] == "saves" && countOk) {
    engine::log::SetStderrLevel(engine::LogLevel::Warning);
    engine::Prefs::Use(OpenSavedStore(opt));
    return brick::RunSaveDrill(opt.seed, countText.empty() ? -1 : count, std::cout, std::cerr);
  }
  if (args.size() == 2 && args[0] == "check") {
    std::ifstream journal(args[1]);
    if (!journal) {
      std::fprintf(stderr, "brickrun: cannot read the journal '%s'\n", args[1].c_str());
      return 2;
    }
    return brick::CheckSaveDrill(engine::ResolveDataFolder(opt.dataDir), journal, std::cout,
                                 std::cerr);
  }
  std::fputs(
      "brickrun: usage: brickrun drill saves [COUNT] [--seed S] [--data-dir D]\n"
      "                 brickrun drill check JOURNAL [--data-dir D]\n",
      stderr);
  return 2;
}

}  // namespace

int RunTool(const Options& opt) {
  const std::string& tool = opt.command[0];
  std::vector<std::string> args(opt.command.begin() + 1, opt.command.end());
  if (tool == "tables" && args.size() == 1 && args[0] == "economy") {
    brick::WriteEconomyTables(std::cout);
    return 0;
  }
  if (tool == "inspect") return RunInspect(opt, args);
  if (tool == "drill") return RunDrill(opt, args);
  if (tool == "prefs") {
    engine::Prefs::Use(OpenSavedStore(opt));
    return brick::RunPrefsCommand(args, std::cout, std::cerr);
  }
  if (tool == "analytics") {
    if (opt.json) args.push_back("--json");
    return engine::RunAnalyticsCommand(args, engine::ResolveDataFolder(opt.dataDir), std::cout,
                                       std::cerr);
  }
  if (tool == "check" && args.size() == 1 && args[0] == "mipmaps") {
#if BRICK_HAVE_APP
    if (!opt.assetsDir.empty()) engine::Resources::SetRoot(opt.assetsDir);
    return CheckMipmaps(std::cout, std::cerr);
#else
    std::fputs("brickrun: this build has no window or GL; pictures need them\n", stderr);
    return 1;
#endif
  }
  if (tool == "preview" || tool == "thumbnail") {
#if BRICK_HAVE_APP
    return tool == "preview" ? RunPreview(args, opt) : RunThumbnail(args, opt);
#else
    std::fputs("brickrun: this build has no window or GL; pictures need them\n", stderr);
    return 1;
#endif
  }
  std::fprintf(stderr, "brickrun: unknown command '%s' (see --help)\n", tool.c_str());
  return 2;
}

}  // namespace brick::app
