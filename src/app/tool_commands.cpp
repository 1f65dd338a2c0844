#include "app/tool_commands.h"

#include "app/options.h"
#include "app/preview.h"
#include "app/session.h"
#include "data/economy_tables.h"
#include "data/prefs_command.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace brick::app {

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
  if (tool == "preview") {
#if BRICK_HAVE_APP
    return RunPreview(args, opt);
#else
    std::fputs("brickrun: this build has no window or GL; previews need them\n", stderr);
    return 1;
#endif
  }
  std::fprintf(stderr, "brickrun: unknown command '%s' (see --help)\n", tool.c_str());
  return 2;
}

}  // namespace brick::app
