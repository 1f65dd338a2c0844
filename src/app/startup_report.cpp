/*
 * Collects named wall-clock times while the program starts, then prints the process's age at the
 * end of the first frame along with the gaps between those times. MarkStartup appends to one
 * shared, fixed-size timeline; ReportFirstFrameEnd closes it and has Phases turn neighbouring
 * notes into durations. Notes taken after that report are ignored.
 */
#include "app/startup_report.h"

#include "app/options.h"
#include "platform/process/process_age.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace brick::app {
namespace {

struct Mark {
  // Only the pointer is kept, so the text must live until the report is printed.
  const char* step = nullptr;
  double wallSeconds = 0.0;
};

// The start-up's notes. Only the main thread takes them, before the first frame ends.
struct Timeline {
  std::array<Mark, 32> marks;
  size_t count = 0;
  bool closed = false;
};

Timeline& TheTimeline() {
  static Timeline timeline;
  return timeline;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// `"step":ms,...` or `step ms, ...`: every note after the first, with the time since the one
// before it.
std::string Phases(const Timeline& timeline, bool json) {
  std::string out;
  char item[96];
  // Notes at 10.000 s "main" and 10.030 s "game" give `game 30.0`; with fewer than two notes the
  // list is empty, `{}` in JSON.
  for (size_t i = 1; i < timeline.count; ++i) {
    double ms = (timeline.marks[i].wallSeconds - timeline.marks[i - 1].wallSeconds) * 1000.0;
    std::snprintf(item, sizeof item, json ? "%s\"%s\":%.1f" : "%s%s %.1f", i > 1 ? ", " : "",
                  timeline.marks[i].step, ms);
    out += item;
  }
  if (json) out = "{" + out + "}";
  return out;
}

}  // namespace

void MarkStartup(const char* step) {
  Timeline& timeline = TheTimeline();
  if (timeline.closed || timeline.count == timeline.marks.size()) return;
  timeline.marks[timeline.count++] = {step, WallSeconds()};
}

void ReportFirstFrameEnd(const Options& options) {
  Timeline& timeline = TheTimeline();
  if (timeline.closed) return;
  // Closed before the option is checked, so notes stop and a second call does nothing even when no
  // report was asked for.
  timeline.closed = true;
  if (!options.startupTime) return;
  std::optional<double> age = engine::SecondsSinceProcessStart();
  double wall = WallSeconds();
  if (!age) {
    std::fputs("brickrun: the process's start time could not be read (/proc/self/stat)\n", stderr);
    return;
  }
  // Without notes the current time stands in for main's.
  double mainWall = timeline.count ? timeline.marks[0].wallSeconds : wall;
  if (options.json) {
    std::printf(
        "{\"startupMs\":%.1f,\"firstFrameEndWallSeconds\":%.6f,\"mainWallSeconds\":%.6f,"
        "\"phasesMs\":%s}\n",
        *age * 1000.0, wall, mainWall, Phases(timeline, true).c_str());
  } else {
    std::printf(
        "brickrun: first frame ended %.1f ms after the process started (wall clock %.6f s)\n",
        *age * 1000.0, wall);
    if (timeline.count > 1)
      std::printf("brickrun: start-up after main(), in ms: %s\n", Phases(timeline, false).c_str());
  }
  // A piped stdout is usually fully buffered; flushing lets a waiting launcher read the line now.
  std::fflush(stdout);
}

}  // namespace brick::app
