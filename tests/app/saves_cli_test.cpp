// brickrun's saves as a player and a tester meet them from outside: two games on one data folder,
// and the prefs tool on folders it cannot use.
#include "app/run_command.h"
#include "platform/sdk/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using brick::testing::RunCommand;

class SavesCli : public ::testing::Test {
 protected:
  // brickrun with `args` on the data folder `data` (under the test's folder), errors included.
  int Brickrun(const std::string& args, const std::string& data, std::string& output) {
    return RunCommand(std::string(BRICKRUN_EXE) + " " + args + " --data-dir '" +
                          (dir_ / data).string() + "' 2>&1",
                      output);
  }
  std::string Saved(const std::string& key, const std::string& data) {
    std::string output;
    Brickrun("prefs get " + key, data, output);
    return output;
  }
  engine::TempFolder folder_;
  const fs::path dir_ = folder_.path();
};

TEST_F(SavesCli, TwoGamesOnOneFolderPlayOneAtATime) {
  // Started together on a fresh folder: once both exited 0 and lost half the wins between them.
  for (int pair = 0; pair < 4; ++pair) {
    SCOPED_TRACE(pair);
    std::string data = "data" + std::to_string(pair);
    std::string game = std::string(BRICKRUN_EXE) +
                       " --headless --autoplay --levels 2 --data-dir '" + (dir_ / data).string() +
                       "'";
    std::string output;
    int code = RunCommand("(" + game + " >" + (dir_ / "a.out").string() + " 2>&1; echo a=$?) & (" +
                              game + " >" + (dir_ / "b.out").string() + " 2>&1; echo b=$?) & wait",
                          output);
    ASSERT_EQ(code, 0) << output;
    bool aPlayed = output.find("a=0") != std::string::npos;
    bool bPlayed = output.find("b=0") != std::string::npos;
    ASSERT_TRUE(aPlayed || bPlayed) << output;
    int wins = aPlayed + bPlayed;
    // Each game that played won its two levels, and every win is in the folder.
    EXPECT_EQ(Saved("LevelId", data), std::to_string(1 + 2 * wins) + "\n");
    if (wins == 1) {
      std::ifstream refused(dir_ / (aPlayed ? "b.out" : "a.out"));
      std::string text((std::istreambuf_iterator<char>(refused)), {});
      EXPECT_NE(text.find("is in use by another game"), std::string::npos) << text;
    }
  }
}

TEST_F(SavesCli, ThePrefsToolFailsWhereNothingIsSaved) {
  std::string output;
  ASSERT_EQ(Brickrun("prefs set Coin 12", "data", output), 0) << output;
  std::ofstream(dir_ / "a file") << "not a folder";

  struct Case {
    const char* what;
    std::string command;  // run on the folder "data" unless it names its own
    int code;
    const char* says;
  } cases[] = {
      {"a file as the data folder",
       "prefs set Coin 99 --data-dir '" + (dir_ / "a file").string() + "'", 3, "nothing was saved"},
      {"a list from a store in memory",
       "prefs list --data-dir '" + (dir_ / "a file").string() + "'", 3, "cannot read"},
      {"a folder another program writes",
       "prefs set Coin 99 --data-dir '" + (dir_ / "data").string() + "'", 3, "another game"},
      {"not a number", "prefs set Coin 12abc", 2, "\"Coin\" holds integer"},
      {"a key the game does not save", "prefs set Coins 5", 2, "saves nothing under \"Coins\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string command = c.command;
    std::string run = std::string(BRICKRUN_EXE) + " " + command;
    if (command.find("--data-dir") == std::string::npos) {
      run += " --data-dir '" + (dir_ / "data").string() + "'";
    }
    if (std::string(c.what) == "a folder another program writes") {
      // flock(1) holds the folder's writer lock while the tool runs, as a running game does.
      run = "flock '" + (dir_ / "data" / "prefs.db.lock").string() + "' " + run;
    }
    EXPECT_EQ(RunCommand(run + " 2>&1", output), c.code) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
  }
  EXPECT_EQ(Saved("Coin", "data"), "12\n");
  // A read-only look at a folder in use still works.
  EXPECT_EQ(
      RunCommand("flock '" + (dir_ / "data" / "prefs.db.lock").string() + "' " + BRICKRUN_EXE +
                     " prefs get Coin --data-dir '" + (dir_ / "data").string() + "' 2>&1",
                 output),
      0)
      << output;
  EXPECT_EQ(output, "12\n");
}

}  // namespace
