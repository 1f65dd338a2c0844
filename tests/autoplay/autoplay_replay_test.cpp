// A run is its seed and its frame times: brickrun's autoplay, played twice from fresh data
// folders with the same options, reports the same runs line for line and leaves the same saved
// state (`brickrun prefs hash`), with the random player and with the bot.
#include "app/run_command.h"
#include "platform/resources/resources.h"
#include "platform/sdk/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using brick::testing::RunCommand;

struct Replay {
  std::string lines;  // the autoplay's report
  std::string hash;   // of the saved state it left
};

// Plays `options` on a fresh data folder inside `folder`, named `name`.
Replay Play(const engine::TempFolder& folder, const std::string& name, const std::string& options) {
  const std::filesystem::path data = folder.path() / name;
  const std::filesystem::path log = folder.path() / (name + ".stderr");
  const std::string dataDir = " --data-dir " + data.string();
  Replay replay;
  int code = RunCommand(std::string(BRICKRUN_EXE) + " --headless --autoplay --json " + options +
                            dataDir + " 2>" + log.string(),
                        replay.lines);
  std::stringstream errors;
  errors << std::ifstream(log).rdbuf();
  EXPECT_EQ(code, 0) << options << "\n" << errors.str();
  EXPECT_EQ(RunCommand(std::string(BRICKRUN_EXE) + " prefs hash" + dataDir, replay.hash), 0);
  return replay;
}

class AutoplayReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(AutoplayReplay, TheSameSeedAndFrameTimesGiveTheSameRunsAndSavedState) {
  if (!engine::Resources::LoadTemplate("Level/0")) GTEST_SKIP() << "no levels among the assets";
  const std::string options = GetParam();
  engine::TempFolder folder;
  Replay first = Play(folder, "first", options);
  Replay second = Play(folder, "second", options);
  EXPECT_FALSE(first.lines.empty());
  EXPECT_EQ(first.hash.size(), 17u) << first.hash;  // 16 hex digits and the line end
  EXPECT_EQ(first.lines, second.lines);
  EXPECT_EQ(first.hash, second.hash);
}

INSTANTIATE_TEST_SUITE_P(Players, AutoplayReplay,
                         ::testing::Values("--random-play --runs 8 --seed 9",
                                           "--random-play --runs 4 --seed 9 --fps 30",
                                           "--levels 2 --ads --store --seed 5"));

}  // namespace
