#include "app/tool_commands.h"

#include "app/mipmap_check.h"
#include "app/options.h"
#include "app/preview.h"
#include "app/thumbnail.h"
#include "data/economy_tables.h"
#include "data/prefs_command.h"
#include "data/save_check.h"
#include "data/save_drill.h"
#include "game/game_components.h"
#include "game/level_report.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/sdk/analytics_command.h"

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
int RunInspect(const Options& opt) {
  engine::log::SetStderrLevel(engine::LogLevel::Warning);
  return brick::InspectLevel(opt.inspectLevel, OpenSavedStore(opt), std::cout, std::cerr);
}

// "drill saves [COUNT]" makes the game's saves until killed (or COUNT of them), journalling each
// on stdout; "drill check JOURNAL" checks the store against such a journal.
int RunDrill(const Options& opt, const std::vector<std::string>& args) {
  if (args[0] == "saves") {
    engine::log::SetStderrLevel(engine::LogLevel::Warning);
    engine::Prefs::Use(OpenSavedStore(opt));
    return brick::RunSaveDrill(opt.seed, opt.drillCount.value_or(-1), std::cout, std::cerr);
  }
  std::ifstream journal(args[1]);
  if (!journal) {
    std::fprintf(stderr, "brickrun: cannot read the journal '%s'\n", args[1].c_str());
    return kExitFailed;
  }
  return brick::CheckSaveDrill(engine::ResolveDataFolder(opt.dataDir), journal, std::cout,
                               std::cerr);
}

}  // namespace

int RunTool(const Options& opt) {
  // A tool has a context of its own for its run: the content folder, the store it opens, its
  // log. A game it starts (a preview) gets its own in turn.
  engine::EngineContext context;
  engine::ContextBinding bound(context);
  // The designers' tools read the game's templates without a session.
  brick::RegisterAllComponents(context.components());
  if (!opt.assetsDir.empty()) engine::Resources::SetRoot(opt.assetsDir);
  const std::string& tool = opt.command[0];
  std::vector<std::string> args(opt.command.begin() + 1, opt.command.end());
  if (tool == "tables" && args[0] == "economy") {
    brick::WriteEconomyTables(std::cout);
    return 0;
  }
  if (tool == "inspect") return RunInspect(opt);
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
  if (tool == "check" && args[0] == "mipmaps") {
#if BRICK_HAVE_APP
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
  return kExitUsage;
}

}  // namespace brick::app
