/*
 * Checks which addresses the desktop bridge opens, how it records vibrations and shares text, and
 * how the launcher starts and collects programs. Where only the decision and the argument vector
 * matter, a recording launcher takes the place of the real one; where process start matters, a
 * real program runs. Vibrations and shares go through the object from getInstance, and their
 * effects are read from the bridge, the clipboard callback or the captured log.
 */
#include "platform/sdk/desktop_native_bridge.h"

#include "platform/log/log.h"
#include "platform/sdk/program_launcher.h"
#include "platform/sdk/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Keeps each argument vector instead of starting anything.
class RecordingLauncher : public ProgramLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv) override {
    launched.push_back(argv);
    // Reports success, so an error in the log of the address test cannot come from a failed start.
    return true;
  }
  std::vector<std::vector<std::string>> launched;
};

std::string ReadBytes(const fs::path& p) {
  // Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string,
  // so a missing output shows up as a failed comparison.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DesktopNativeBridge, OpensOnlyWebAndStoreAddresses) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://store.example.com/apps/details?id=com.example", true},
      {"http://example.com", true},
      {"market://details?id=com.example.brickrun", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"/usr/bin/xcalc", false},
      {"--help", false},
      {"https://", false},
      {"", false},
      {"https://example.com/\nrm -rf ~", false},
      {"xhttps://example.com", false},
  };
  for (const Case& c : cases) {
    // The capture and the launcher are new for each address, so both counts start at zero.
    ScopedLogCapture capture;
    auto launcher = std::make_shared<RecordingLauncher>();
    DesktopNativeBridge bridge(launcher);
    bridge.OpenUrl(c.url);
    EXPECT_EQ(DesktopNativeBridge::IsOpenableUrl(c.url), c.opened) << c.url;
    if (c.opened) {
      ASSERT_EQ(launcher->launched.size(), 1u) << c.url;
      // The address is passed on exactly as given; the upper-case one is not rewritten.
      EXPECT_EQ(launcher->launched[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
      EXPECT_TRUE(launcher->launched.empty()) << c.url;
      EXPECT_EQ(capture->Count(LogLevel::Error), 1u) << c.url;
    }
  }
}

// The opener is a real program started without a shell: shell syntax inside the address stays
// data, and the program gets it as exactly one argument.
TEST(DesktopNativeBridge, HandsTheAddressToARealProgramAsOneArgumentWithoutAShell) {
  ScopedLogCapture capture;
  TempFolder folder;
  const fs::path opener = folder.path() / "fake-opener";
  const fs::path args = folder.path() / "args.txt";
  const fs::path pwned = folder.path() / "pwned";
  {
    // The inner block closes the script before it is run, since Linux refuses to execute a file
    // that is still open for writing.
    std::ofstream script(opener);
    // The script writes its argument count and then each argument, each followed by a bar. A
    // single argument gives "1|", the address and "|"; an address split at its spaces would give a
    // higher count.
    script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << args.string() << "'\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  // Every touch in the address would create the file that the last check expects to be absent.
  const std::string url = "https://example.com/?q=$(touch " + pwned.string() + ");touch " +
                          pwned.string() + " && `touch " + pwned.string() + "` 'x\" y";

  auto launcher = std::make_shared<ProgramLauncher>();
  DesktopNativeBridge bridge(launcher, opener.string());
  bridge.OpenUrl(url);
  // The output may be read only once the program has ended, and Launch returns without promising
  // that.
  launcher->WaitAll();
  EXPECT_EQ(ReadBytes(args), "1|" + url + "|");
  EXPECT_FALSE(fs::exists(pwned));
}

TEST(DesktopNativeBridge, RecordsVibrationsAndSharesThroughTheClipboardWriter) {
  ScopedLogCapture capture;
  DesktopNativeBridge bridge(std::make_shared<RecordingLauncher>());
  auto plugin = bridge.getInstance("com.example.vosselutil.VosselUtil", "Test");
  ASSERT_NE(plugin, nullptr);
  plugin->Vibrate({0, 20}, -1, 255);
  // The second request goes through a separate getInstance call, yet lands in the same list,
  // because the bridge holds the records.
  bridge.getInstance("com.example.vosselutil.VosselUtil", "Test")->Vibrate({5, 30}, 0, 40);
  EXPECT_EQ(bridge.vibrations(),
            (std::vector<VibrationRequest>{{{0, 20}, -1, 255}, {{5, 30}, 0, 40}}));
  EXPECT_TRUE(capture->Contains("vibrate 0 ms off, 20 ms on, repeat -1"));
  // A long session keeps only the latest requests; the first two go first.
  for (int i = 0; i < static_cast<int>(DesktopNativeBridge::kVibrationsKept); ++i)
    plugin->Vibrate({i, 1}, 0, 255);
  ASSERT_EQ(bridge.vibrations().size(), DesktopNativeBridge::kVibrationsKept);
  // The third field is left to its default, which has to equal the 255 passed in the loop.
  EXPECT_EQ(bridge.vibrations().front(), (VibrationRequest{{0, 1}, 0}));
  EXPECT_EQ(
      bridge.vibrations().back(),
      (VibrationRequest{{static_cast<int64_t>(DesktopNativeBridge::kVibrationsKept) - 1, 1}, 0}));

  // With no writer set, the share only logs a warning. Its text is not saved up for later: the
  // clipboard below receives just the second one.
  plugin->SysShare("before a clipboard");
  EXPECT_EQ(capture->Count(LogLevel::Warning), 1u);
  std::vector<std::string> clipboard;
  bridge.SetClipboardWriter([&](const std::string& text) { clipboard.push_back(text); });
  plugin->SysShare("Play Brick Runner!");
  EXPECT_EQ(clipboard, std::vector<std::string>{"Play Brick Runner!"});
}

TEST(ProgramLauncher, ReportsAProgramThatCannotStart) {
  ScopedLogCapture capture;
  ProgramLauncher launcher;
  // An unknown program and an empty argument vector each return false, log one error and leave
  // nothing counted as running.
  EXPECT_FALSE(launcher.Launch({"brick-no-such-program-anywhere"}));
  EXPECT_FALSE(launcher.Launch({}));
  EXPECT_EQ(capture->Count(LogLevel::Error), 2u);
  EXPECT_EQ(launcher.RunningCount(), 0u);
}

// The opener hands the address on and ends at once; the game may never open another address,
// so the launcher must collect it by itself, not at the next launch.
TEST(ProgramLauncher, CollectsAnEndedProgramWithoutAnotherLaunch) {
  ProgramLauncher launcher;
  ASSERT_TRUE(launcher.Launch({"true"}));
  // The deadline turns a program that is never collected into a failed assertion instead of an
  // endless wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (launcher.RunningCount() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(launcher.RunningCount(), 0u);
  // No child of this process is left, not even a zombie.
  int status = 0;
  // With WNOHANG, waitpid returns 0 while a child still runs and the child's id if it has ended
  // uncollected. Only -1 with ECHILD means that no child is left, so errno is read straight
  // afterwards.
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace engine
