#include "autoplay/autoplay_command.h"

#include "game/game_session.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

namespace brick::autoplay {

namespace {

// Far longer than any level takes: the bot's own time limit ends a run well before.
constexpr double kSecondsPerRunAtMost = 600.0;

// A random player can leave the runner where no input helps any more: come to the foot of the
// finish tower below its first step with no bricks left, it stands there and the run never
// ends. The best levels take the bot some 40 s and a random player holding all the way half as
// long again, so after this long the player gives up on the run (counted as lost).
constexpr double kRandomPlayRunSeconds = 90.0;

double RoundedToMilliseconds(double seconds) {
  return std::round(seconds * 1000.0) / 1000.0;
}

}  // namespace

std::string FormatRun(const RunRecord& run, bool json, const engine::ResidentMemory* memory) {
  if (json) {
    nlohmann::ordered_json line = {{"level", run.level},
                                   {"template", run.levelTemplate},
                                   {"result", run.won ? "won" : "lost"},
                                   {"layer", run.layer},
                                   {"endFlower", run.endFlower},
                                   {"coins", run.coins},
                                   {"seconds", RoundedToMilliseconds(run.seconds)},
                                   {"frames", run.frames},
                                   {"resumes", run.revives},
                                   {"storeDraws", run.storeDraws},
                                   {"settingChanges", run.settingChanges}};
    if (memory != nullptr) {
      line["rssKb"] = memory->residentKb;
      line["peakRssKb"] = memory->peakKb;
    }
    return line.dump();
  }
  const char* result = run.won ? "won" : (run.timedOut ? "lost (out of time)" : "lost");
  char text[160];
  std::snprintf(text, sizeof text,
                "level %d (template %d): %s, layer %d of %d, %d coins, %.2f s, %ld frames",
                run.level, run.levelTemplate, result, run.layer, run.endFlower, run.coins,
                run.seconds, run.frames);
  std::string line = text;
  if (run.revives > 0) line += ", resumed " + std::to_string(run.revives) + " times";
  if (run.storeDraws > 0) line += ", " + std::to_string(run.storeDraws) + " store draws";
  if (run.settingChanges > 0)
    line += ", " + std::to_string(run.settingChanges) + " settings switched";
  if (memory != nullptr) {
    line += ", " + std::to_string(memory->residentKb) + " kB resident (peak " +
            std::to_string(memory->peakKb) + " kB)";
  }
  return line;
}

int RunAutoplay(GameSession& session, const AutoplayOptions& options, std::ostream& out,
                std::ostream& err) {
  if (options.levels < 0 || options.runs < 0 || !(options.fps > 0.0) || options.triesPerLevel < 1) {
    err << "brickrun: autoplay needs levels >= 0, runs >= 0, fps > 0 and at least one try per "
           "level\n";
    return 1;
  }
  auto bound = session.Bind();
  BotSettings settings;
  settings.watchAds = options.watchAds;
  settings.visitStore = options.visitStore;
  settings.randomPlay = options.randomPlay;
  if (options.randomPlay) settings.runTimeLimit = kRandomPlayRunSeconds;
  AutoplayBot bot(settings);
  const auto dt = static_cast<float>(1.0 / options.fps);
  const auto maxFrames = static_cast<long>(std::ceil(kSecondsPerRunAtMost * options.fps));
  int won = 0;
  int lostRunning = 0;
  int played = 0;
  auto goesOn = [&] { return options.runs > 0 ? played < options.runs : won < options.levels; };
  while (goesOn()) {
    std::optional<RunRecord> run = PlayRun(session, bot, dt, maxFrames, options.step);
    if (!run) {
      err << "brickrun: the autoplay got stuck: no run ended in " << kSecondsPerRunAtMost << " s\n";
      return 1;
    }
    const engine::ResidentMemory memory = engine::ReadResidentMemory();
    out << FormatRun(*run, options.json, options.reportMemory ? &memory : nullptr) << '\n'
        << std::flush;
    ++played;
    if (run->won) {
      ++won;
      lostRunning = 0;
    } else if (++lostRunning >= options.triesPerLevel && options.runs == 0) {
      err << "brickrun: level " << run->level << " lost " << lostRunning
          << " times running; the autoplay gives up\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace brick::autoplay
