// brickrun's command line from outside: every number is checked whole and within its range, a
// refusal is one line naming the option and the value with exit code 2, and the tools read their
// options wherever they stand.
#include "app/run_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using brick::testing::RunCommand;

const fs::path kFixture = fs::path(__FILE__).parent_path() / "fixtures" / "assets";

std::string Exe() {
  return BRICKRUN_EXE;
}

// What the command wrote to stderr alone.
int RunForErrors(const std::string& args, std::string& errors) {
  return RunCommand(Exe() + " " + args + " 2>&1 >/dev/null", errors);
}

size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brickrun_cli_XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string DataDir() const { return " --data-dir " + (dir_ / "data").string(); }
  fs::path dir_;
};

struct Refused {
  std::string args;
  std::string option;  // the refusal names it...
  std::string value;   // ...and the value, quoted (empty: no value to name)
};

// Each command line exits 2 with one line that names the option and, where given, the value.
template <size_t N>
void ExpectRefusedInOneLine(const std::string& dataDir, const Refused (&cases)[N]) {
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.args);
    std::string errors;
    EXPECT_EQ(RunForErrors(c.args + dataDir, errors), 2);
    EXPECT_EQ(LineCount(errors), 1u) << errors;
    EXPECT_NE(errors.find(c.option), std::string::npos) << errors;
    if (!c.value.empty()) {
      EXPECT_NE(errors.find(c.value), std::string::npos) << errors;
    }
  }
}

TEST_F(CommandLineTest, BadNumbersAreRefusedInOneLineNamingOptionAndValue) {
  const Refused cases[] = {
      {"--headless --frames -1", "--frames", "'-1'"},
      {"--headless --frames 1e300", "--frames", "'1e300'"},
      {"--headless --frames inf", "--frames", "'inf'"},
      {"--headless --frames nan", "--frames", "'nan'"},
      {"--headless --frames 1.5", "--frames", "'1.5'"},
      {"--headless --frames 0x10", "--frames", "'0x10'"},
      {"--headless --frames=+5", "--frames", "'+5'"},
      {"--headless --frames 99999999999999999999", "--frames", "'99999999999999999999'"},
      {"--headless --frames 1.5 --frames 5", "--frames", "'1.5'"},
      {"--headless --fps 0", "--fps", "'0'"},
      {"--headless --fps 1e300", "--fps", "'1e300'"},
      {"--headless --fps inf", "--fps", "'inf'"},
      {"--headless --fps=nan", "--fps", "'nan'"},
      {"--headless --fps 0x10", "--fps", "'0x10'"},
      {"--headless --width nan", "--width", "'nan'"},
      {"--headless --width 1.5", "--width", "'1.5'"},
      {"--headless --height 15", "--height", "'15'"},
      {"--headless --autoplay --levels -2", "--levels", "'-2'"},
      {"--headless --seed 1.5", "--seed", "'1.5'"},
      {"--headless --open-screen StoreUI:x", "--open-screen", "'StoreUI:x'"},
      {"--headless --open-screen StoreUI:2", "--open-screen", "'StoreUI:2'"},
      {"thumbnail template Player --out x.png --size 0", "--size", "'0'"},
      {"inspect level 0", "LEVEL", "'0'"},
      {"inspect level -1", "LEVEL", "'-1'"},
      {"inspect level 1.5", "LEVEL", "'1.5'"},
      {"preview level 0 --out x.png", "LEVEL", "'0'"},
      {"drill saves -3", "COUNT", "'-3'"},
  };
  ExpectRefusedInOneLine(DataDir(), cases);
}

TEST_F(CommandLineTest, MalformedCommandLinesAreRefusedInOneLine) {
  const Refused cases[] = {
      {"--frames", "--frames", ""},
      {"--no-such-option", "--no-such-option", ""},
      {"no-such-command", "no-such-command", ""},
      {"inspect", "inspect", ""},
      {"prefs", "list, get, set, reset, hash", ""},
      {"inspect level", "LEVEL", ""},
      {"inspect level 3 4", "4", ""},
      {"prefs frobnicate", "frobnicate", ""},
      {"drill check", "JOURNAL", ""},
  };
  ExpectRefusedInOneLine(DataDir(), cases);
}

// --opt=value and --opt value mean the same, and options may follow a tool's words.
TEST_F(CommandLineTest, OptionsTakeTheirValueEitherWayAndAnywhere) {
  std::string output;
  ASSERT_EQ(RunCommand(Exe() + " prefs set Coin 77" + DataDir(), output), 0) << output;
  ASSERT_EQ(
      RunCommand(Exe() + " --data-dir=" + (dir_ / "data").string() + " prefs get Coin", output), 0);
  EXPECT_EQ(output, "77\n");
  // A negative value is a value, not an option.
  ASSERT_EQ(RunCommand(Exe() + " prefs set Coin -4" + DataDir(), output), 0) << output;
  ASSERT_EQ(RunCommand(Exe() + " prefs get Coin" + DataDir(), output), 0);
  EXPECT_EQ(output, "-4\n");

  std::string errors;
  // The last of an option given twice counts: a script's defaults give way to what follows.
  EXPECT_EQ(RunForErrors("--headless --frames 700 --frames=5 --fps=30 --assets " +
                             kFixture.string() + DataDir(),
                         errors),
            0)
      << errors;
}

TEST_F(CommandLineTest, VersionAndHelpSayWhatTheyShould) {
  std::string output;
  ASSERT_EQ(RunCommand(Exe() + " --version", output), 0);
  EXPECT_EQ(output.rfind("brickrun ", 0), 0u) << output;
  EXPECT_EQ(LineCount(output), 1u) << output;

  ASSERT_EQ(RunCommand(Exe() + " --help", output), 0);
  for (const char* part : {"--frames", "--version", "prefs", "inspect", "Exit codes",
                           "~/.local/share/brickrun", "XDG_DATA_HOME", "--data-dir"})
    EXPECT_NE(output.find(part), std::string::npos) << part << "\n" << output;

  ASSERT_EQ(RunCommand(Exe() + " inspect --help", output), 0);
  EXPECT_NE(output.find("level"), std::string::npos) << output;
}

// The inspector builds its level from --assets: the fixture's main scene holds no levels.
TEST_F(CommandLineTest, InspectReadsTheAssetsItIsGiven) {
  std::string output;
  ASSERT_EQ(RunCommand(Exe() + " inspect level 2" + DataDir() + " 2>/dev/null", output), 0);
  EXPECT_NE(output.find("\"level\":2"), std::string::npos) << output;
  EXPECT_EQ(RunCommand(Exe() + " inspect level 2 --assets " + kFixture.string() + DataDir() +
                           " 2>/dev/null",
                       output),
            1)
      << output;
}

// What is not there is one failure, exit 1, that names where the game looked.
TEST_F(CommandLineTest, WhatIsNotThereIsOneFailureNamingIt) {
  for (const char* args :
       {"--headless --frames 1 --assets /nonexistent/brick",
        "inspect level 1 --assets /nonexistent/brick", "check mipmaps --assets /nonexistent/brick",
        "drill check /nonexistent/brick"}) {
    SCOPED_TRACE(args);
    std::string errors;
    EXPECT_EQ(RunForErrors(std::string(args) + DataDir(), errors), 1);
    EXPECT_EQ(LineCount(errors), 1u) << errors;
    EXPECT_NE(errors.find("/nonexistent/brick"), std::string::npos) << errors;
  }
}

}  // namespace
