#include "app/startup_report.h"

#include "app/options.h"
#include "platform/process/process_age.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace brick::app {

void ReportFirstFrameEnd(const Options& options) {
  if (!options.startupTime) return;
  std::optional<double> age = engine::SecondsSinceProcessStart();
  double wall =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  if (!age) {
    std::fputs("brickrun: the process's start time could not be read (/proc/self/stat)\n", stderr);
    return;
  }
  if (options.json) {
    std::printf("{\"startupMs\":%.1f,\"firstFrameEndWallSeconds\":%.6f}\n", *age * 1000.0, wall);
  } else {
    std::printf(
        "brickrun: first frame ended %.1f ms after the process started (wall clock %.6f s)\n",
        *age * 1000.0, wall);
  }
  std::fflush(stdout);
}

}  // namespace brick::app
