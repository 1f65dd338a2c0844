// `brickrun --headless --autoplay`: the bot plays levels in a row from the saved progress and
// reports each run.
//
// The bot plays the session it is handed, from whatever level its saved progress holds, and
// leaves the progress where a player would: raised by each win, with the coins earned. A lost
// run is played again, as a player does after confirming the loss; a level lost `triesPerLevel`
// times running ends the autoplay. With `runs` set it plays exactly that many runs instead,
// whatever their results (a random player loses often).
//
// One line per run on `out`, or with `json` one JSON object per line:
//   {"level":L,"template":t,"result":"won"|"lost","layer":k,"endFlower":n,"coins":C,
//    "seconds":s,"frames":f,"resumes":r,"storeDraws":d,"settingChanges":c}
// where coins is the saved total once the bot has moved on past the run's result, resumes the
// times the run went on through an advertisement after a loss, and storeDraws and
// settingChanges what the bot won in the store and switched on the settings screen before the
// run. With
// `reportMemory` each line also tells the process's resident memory after the run, now and at
// its peak: "rssKb" and "peakRssKb" in JSON (the soak and the memory benchmark read them).
#pragma once

#include "autoplay/autoplay_bot.h"

#include "platform/process/memory.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace brick {

class GameSession;

namespace autoplay {

struct AutoplayOptions {
  int levels = 1;     // levels to win
  double fps = 60.0;  // frames per simulated second
  bool json = false;
  bool watchAds = false;      // take the result screen's advertisement before each confirm
  bool visitStore = false;    // open the store before each run and draw when it is affordable
  bool reportMemory = false;  // add the resident memory to each line
  int triesPerLevel = 5;
  int runs = 0;  // above 0: play this many runs, won or lost, and ignore levels
  // Random play from this seed (BotSettings::randomPlay); watchAds and visitStore then go unread.
  std::optional<uint64_t> randomPlay;
  // Steps the session by one frame; null uses GameSession::Step.
  FrameStep step;
};

// The autoplay one frame at a time, for a front end whose loop belongs to the platform (a
// page's animation frames): RunAutoplay is this, stepped until it ends.
class AutoplayRun {
 public:
  AutoplayRun(const AutoplayOptions& options, std::ostream& out, std::ostream& err);
  // Acts and steps one frame of `session` (reporting a run that ended before it); the exit
  // code, as RunAutoplay's, once the autoplay is over.
  std::optional<int> Frame(GameSession& session);

 private:
  // Reports `run` and counts it; the exit code when it ends the autoplay.
  std::optional<int> Finish(const RunRecord& run);

  AutoplayOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  AutoplayBot bot_;
  float dt_;
  long maxFrames_;
  long framesInRun_ = 0;
  int won_ = 0;
  int lostRunning_ = 0;
  int played_ = 0;
  bool valid_;
};

// Runs the autoplay on `session`. 0 once `levels` levels are won (or `runs` runs played); 1 when
// a level is lost `triesPerLevel` times running (not with `runs`) or the bot gets stuck (why, on
// `err`).
int RunAutoplay(GameSession& session, const AutoplayOptions& options, std::ostream& out,
                std::ostream& err);

// The report line of one run, without the line end; with `memory`, its figures too.
std::string FormatRun(const RunRecord& run, bool json,
                      const engine::ResidentMemory* memory = nullptr);

}  // namespace autoplay
}  // namespace brick
