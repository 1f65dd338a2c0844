// brickrun's command line: what to run and how, parsed once in main().
//
// One parser reads the main options and every tool's words. Options may come before or after a
// tool's words, as --opt value or --opt=value. Every number is checked whole: a whole number in
// plain decimal, or a finite number, within the option's range. A refused command line costs
// one line on stderr that names the option and the value, and exit code 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brick::app {

// Exit codes of brickrun, as --help tells them.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Options {
  bool headless = false;
  // Frames to run; unset plays until the window closes (headless: 600, screenshot: 1).
  std::optional<long> frames;
  // Simulated frames per second of headless runs, screenshots and previews.
  double fps = 60.0;
  std::string dataDir;
  // Another assets folder instead of the installed or built one (fixtures, modded content).
  std::string assetsDir;
  // Save the last frame of a run in a window as this PNG file.
  std::string screenshot;
  // A screen the screenshot opens after the first frame, as its button on the start screen does.
  std::string openScreen;
  // Window size in pixels; also the size of screenshots and previews.
  int width = 540;
  int height = 960;
  bool sizeGiven = false;  // --width or --height: the window does not take its saved size
  // Let the bot play through the same input a person uses (headless): --levels levels to win,
  // the session's --seed, and --ads to take the result screen's advertisement.
  bool autoplay = false;
  long levels = 1;
  uint64_t seed = 1;
  bool ads = false;
  bool store = false;   // --store: the bot visits the store before each run
  bool memory = false;  // --memory: each autoplay line tells the resident memory
  // --startup-time: say when the first frame ended, counted from the process's start.
  bool startupTime = false;
  // --random-play: the bot plays as a careless player, its choices drawn from --seed; --runs N
  // plays N runs whatever their results, instead of winning --levels levels.
  bool randomPlay = false;
  long runs = 0;
  // A sky material shown behind a scene that sets none (screenshots of bare scenes).
  std::string sky;
  // Output file of the preview and thumbnail tools.
  std::string out;
  // Thumbnail tool: the picture's side in pixels, and a mesh and material that replace those of
  // every renderer of the template.
  int thumbnailSize = 192;
  std::string mesh;
  std::string material;
  // Tools print JSON instead of text (analytics).
  bool json = false;
  // -v: the console log from information up (a window logs warnings and errors only).
  bool verbose = false;
  // The tool and its words, as given ({"prefs", "set", "Coin", "500"}); empty to play.
  std::vector<std::string> command;
  // "inspect level L": the level number.
  int inspectLevel = 0;
  // "drill saves [COUNT]": how many saves, unset until killed.
  std::optional<long> drillCount;

  long FramesOr(long fallback) const { return frames.value_or(fallback); }
};

// Fills `options` from the arguments. Returns the exit code when brickrun should stop now:
// kExitDone after --help or --version, kExitUsage after one line on stderr saying what is wrong.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace brick::app
