// brickrun's tools: the words after the options ("tables economy", "prefs list", "preview ...").
#pragma once

namespace brick::app {

struct Options;

// Runs the tool named by options.command; the exit code.
int RunTool(const Options& options);

}  // namespace brick::app
