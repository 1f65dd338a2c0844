// brickrun as a whole, in a virtual X display with software GL: screenshots and previews
// produce real pictures of the scene, and a run with no display falls back to headless.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "app/run_command.h"

#include <stb_image.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(__FILE__).parent_path() / "fixtures" / "assets";
// Leak checks stay off in the GL runs: the desktop bus and the software GL driver keep a few
// allocations until exit (outside our code, in libraries unloaded before the check can name
// them). Memory errors are still caught there, and the core's leaks by the other tests.
// Each test process searches for a free display from a number of its own, so that tests run in
// parallel do not race for the same one.
std::string Xvfb() {
  return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -n " +
         std::to_string(100 + getpid() % 20000) + " -s \"-screen 0 1280x1024x24\" ";
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  std::array<int, 3> At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Picture Load(const fs::path& file) {
  Picture p;
  int channels = 0;
  stbi_uc* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
  if (data) {
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
  }
  return p;
}

bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Runs a shell command; its exit status and what it printed, errors included.
int RunCommand(const std::string& command, std::string& output) {
  return brick::testing::RunCommand(command + " 2>&1", output);
}

// Runs `command` in a virtual display. xvfb-run exits 5 or 6 when its own clean-up fails (a
// race on its temporary folder when many displays start at once), after the command ran: then
// the command runs again, since its own status is lost. brickrun never exits with 5 or 6.
int RunInVirtualDisplay(const std::string& command, std::string& output) {
  int code = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    code = RunCommand(Xvfb() + command, output);
    if (code != 5 && code != 6) break;
  }
  return code;
}

class BrickrunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brickrun_test_XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Common() const {
    return std::string(BRICKRUN_EXE) + " --assets " + kFixture.string() + " --data-dir " +
           (dir_ / "data").string();
  }
  fs::path dir_;
};

// Within the box spanned by two colours, per channel, with some slack for dithering.
bool Between(const std::array<int, 3>& c, const std::array<int, 3>& a,
             const std::array<int, 3>& b) {
  for (int i = 0; i < 3; ++i)
    if (c[i] < std::min(a[i], b[i]) - 6 || c[i] > std::max(a[i], b[i]) + 6) return false;
  return true;
}

TEST_F(BrickrunTest, ScreenshotShowsTheSkyAboveALitScene) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path shot = dir_ / "out.png";
  std::string output;
  int code = RunInVirtualDisplay(Common() + " --sky Sky/day --screenshot " + shot.string() +
                                     " --frames 30 --width 270 --height 480",
                                 output);
  ASSERT_EQ(code, 0) << output;
  Picture p = Load(shot);
  ASSERT_EQ(p.width, 270) << output;
  ASSERT_EQ(p.height, 480);

  // The top rows are sky: between the sky file's horizon (#bfe6ff) and top (#2f7cf0) colours,
  // deepening towards the top of the picture.
  const std::array<int, 3> horizon{0xbf, 0xe6, 0xff}, top{0x2f, 0x7c, 0xf0};
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < p.width; x += 9)
      ASSERT_TRUE(Between(p.At(x, y), horizon, top)) << "(" << x << ", " << y << ")";
  EXPECT_LT(p.At(5, 0)[0], p.At(5, 80)[0]);

  // Not blank: the ground, bricks, ball and widgets add many colours below the sky.
  std::set<int> colours;
  int sky = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      auto c = p.At(x, y);
      colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
      sky += Between(c, horizon, top);
    }
  }
  EXPECT_GT(colours.size(), 500u);
  EXPECT_LT(sky, p.width * p.height / 2);
}

// The real game: level 1 after a few seconds of the bot's play shows its sky (look 14, the pink
// sky "Sky/2") across the top, and the course and the yellow chick below it.
TEST_F(BrickrunTest, AutoplayedLevelOneShowsSkyCourseAndRunner) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path shot = dir_ / "level1.png";
  std::string output;
  int code = RunInVirtualDisplay(std::string(BRICKRUN_EXE) + " --data-dir " +
                                     (dir_ / "data").string() + " --autoplay --screenshot " +
                                     shot.string() + " --frames 240 --width 270 --height 480",
                                 output);
  ASSERT_EQ(code, 0) << output;
  Picture p = Load(shot);
  ASSERT_EQ(p.width, 270) << output;

  // Sky/2 runs from its horizon (1, 0.62, 0.98) up to its top (0.62, 0.18, 0.55); scenery may
  // stand in front of a little of it.
  const std::array<int, 3> horizon{255, 158, 250}, top{158, 46, 140};
  int skyTop = 0, sampled = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < p.width; x += 3, ++sampled) skyTop += Between(p.At(x, y), horizon, top);
  }
  EXPECT_GT(skyTop, sampled * 3 / 4) << skyTop << " of " << sampled << " top pixels are sky";

  std::set<int> colours;
  int chick = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      auto c = p.At(x, y);
      colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
      if (y > p.height / 2 && c[0] > 200 && c[1] > 170 && c[2] < 100) ++chick;
    }
  }
  EXPECT_GT(colours.size(), 500u);
  EXPECT_GT(chick, 100) << "no yellow runner in the lower half";
}

// The game's own frame renderer, counted: a screen full of widgets (the store's bricks page:
// icons, labels, buttons in a scroll view) costs no more calls than the start screen, since
// every canvas draws in one call and each mesh pass in one.
TEST_F(BrickrunTest, EveryScreenDrawsInAFewCallsWhateverItShows) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  auto busiest = [&](const std::string& name, const std::string& args) {
    std::string output;
    int code = RunInVirtualDisplay(
        std::string(BRICKRUN_EXE) + " --data-dir " + (dir_ / name).string() + " --screenshot " +
            (dir_ / (name + ".png")).string() + " --frames 3 --width 270 --height 480 " + args,
        output);
    EXPECT_EQ(code, 0) << output;
    size_t last = 0, most = 0;
    size_t at = output.find("brickrun: draw calls ");
    EXPECT_NE(at, std::string::npos) << output;
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "brickrun: draw calls %zu in the last frame, %zu", &last,
                    &most) != 2)
      ADD_FAILURE() << name << ": no draw calls in " << output;
    EXPECT_LE(last, most) << name;
    return most;
  };
  size_t start = busiest("start", "");
  EXPECT_GT(start, 2u);  // the scene's passes and the widgets at least
  EXPECT_LE(start, 40u);
  const std::pair<const char*, const char*> screens[] = {{"settings", "SettingUI"},
                                                         {"store", "StoreUI:1"}};
  for (const auto& [name, screen] : screens)
    EXPECT_EQ(busiest(name, std::string("--open-screen ") + screen), start) << screen;
}

TEST_F(BrickrunTest, TemplatePreviewDrawsTheCourseFromAbove) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path map = dir_ / "map.png";
  std::string output;
  int code = RunInVirtualDisplay(
      Common() + " preview template Course --out " + map.string() + " --width 200 --height 400",
      output);
  ASSERT_EQ(code, 0) << output;
  EXPECT_NE(output.find("10 renderers"), std::string::npos) << output;
  Picture p = Load(map);
  ASSERT_EQ(p.width, 200);
  // The course runs along z, which the map shows bottom to top: the centre column is ground
  // (cyan: blue and green well above red) from near the bottom to near the top.
  for (int y : {40, 200, 360}) {
    auto c = p.At(100, y);
    EXPECT_GT(c[2], c[0] + 60) << y;
    EXPECT_GT(c[1], c[0] + 60) << y;
  }
  // Beside the course there is only the plain background.
  EXPECT_EQ(p.At(3, 200), p.At(3, 100));
}

TEST_F(BrickrunTest, LevelPreviewsShowTheLevelAskedFor) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  std::vector<std::vector<uint8_t>> maps;
  for (const char* level : {"1", "5"}) {
    fs::path map = dir_ / (std::string("level") + level + ".png");
    std::string output;
    int code = RunInVirtualDisplay(std::string(BRICKRUN_EXE) +
                                       " --assets " BRICK_ASSETS_DIR " --data-dir " +
                                       (dir_ / "data").string() + " preview level " + level +
                                       " --out " + map.string() + " --width 120 --height 200",
                                   output);
    ASSERT_EQ(code, 0) << output;
    maps.push_back(Load(map).rgb);
    ASSERT_FALSE(maps.back().empty());
  }
  EXPECT_NE(maps[0], maps[1]) << "levels 1 and 5 drew the same map";
}

TEST_F(BrickrunTest, WithoutADisplayItSaysSoAndRunsHeadless) {
  std::string output;
  int code = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + Common() + " --frames 5", output);
  EXPECT_EQ(code, 0) << output;
  EXPECT_NE(output.find("no display found; running headless"), std::string::npos) << output;
}

TEST_F(BrickrunTest, PreviewNeedsAnOutputAndAKnownSubject) {
  std::string output;
  EXPECT_EQ(RunCommand(Common() + " preview template Course", output), 2);
  EXPECT_NE(output.find("--out FILE.png is required"), std::string::npos) << output;
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  EXPECT_EQ(RunInVirtualDisplay(
                Common() + " preview template Nope --out " + (dir_ / "x.png").string(), output),
            1);
  EXPECT_NE(output.find("template 'Nope' failed to load"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

TEST_F(BrickrunTest, APictureThatCannotBeWrittenIsAFailureNotSaved) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  // Each writer of pictures, to a device that is always full: once they printed "saved" and
  // exited 0.
  const std::string writers[] = {
      " --screenshot /dev/full --frames 2 --width 90 --height 160",
      " preview template Course --out /dev/full --width 60 --height 120",
      " thumbnail template Course --size 32 --out /dev/full",
  };
  for (const std::string& writer : writers) {
    std::string output;
    EXPECT_EQ(RunInVirtualDisplay(Common() + writer, output), 1) << writer << "\n" << output;
    EXPECT_NE(output.find("cannot write /dev/full (writing: No space left on device)"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("saved"), std::string::npos) << output;
  }
}

// The lines of `output` that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    if (output.compare(at, prefix.size(), prefix) == 0)
      lines.push_back(output.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A player's terminal hears only what went wrong: six seconds of the bot's play in a window,
// dozens of pickups, log nothing. BRICK_LOG=debug shows what was kept back, the vibration of
// each pickup among it.
TEST_F(BrickrunTest, AWindowLogsOnlyWhatWentWrong) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string play = std::string(BRICKRUN_EXE) + " --data-dir " + (dir_ / "data").string() +
                           " --autoplay --screenshot " + (dir_ / "x.png").string() +
                           " --frames 60 --fps 10 --width 108 --height 192";
  std::string quiet, chatty;
  ASSERT_EQ(RunInVirtualDisplay(play, quiet), 0) << quiet;
  EXPECT_LE(std::count(quiet.begin(), quiet.end(), '\n'), 3) << quiet;
  EXPECT_EQ(quiet.find("[Info]"), std::string::npos) << quiet;
  ASSERT_EQ(RunInVirtualDisplay("env BRICK_LOG=debug " + play, chatty), 0) << chatty;
  EXPECT_NE(chatty.find("[Info]"), std::string::npos) << chatty;
  EXPECT_GE(LinesStartingWith(chatty, "[Debug] DesktopNativeBridge: vibrate").size(), 10u)
      << chatty;
}

// What `prefs get KEY` prints for the test's saves.
std::string Saved(const std::string& common, const std::string& key) {
  std::string output;
  RunCommand(common + " prefs get " + key, output);
  return output.substr(0, output.find_last_not_of("\n") + 1);
}

// The first frame's end, told once, on the wall clock of this machine and as a process age that
// cannot be older than the test that started the process.
TEST_F(BrickrunTest, StartupTimeTellsOnceWhenTheFirstFrameEnded) {
  auto wallNow = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  std::string output;
  double before = wallNow();
  ASSERT_EQ(RunCommand(Common() + " --headless --frames 3 --startup-time --json", output), 0)
      << output;
  double after = wallNow();
  std::vector<std::string> lines = LinesStartingWith(output, "{");
  ASSERT_EQ(lines.size(), 1u) << output;
  nlohmann::ordered_json line = nlohmann::ordered_json::parse(lines[0], nullptr, false);
  ASSERT_TRUE(line.is_object()) << output;
  double endedAt = line.value("firstFrameEndWallSeconds", 0.0);
  EXPECT_GE(endedAt, before) << output;
  EXPECT_LE(endedAt, after) << output;
  // One clock tick of slack: the process's start is counted in whole ticks, rounded down.
  double ms = line.value("startupMs", -1.0);
  EXPECT_GT(ms, 0.0) << output;
  EXPECT_LE(ms, (after - before) * 1000.0 + 10.0) << output;

  // The steps after main(), in order (the JSON keeps them so): the game's start, then its
  // first step.
  std::vector<std::string> steps;
  double spent = 0.0;
  for (const auto& [step, stepMs] : line["phasesMs"].items()) {
    steps.push_back(step);
    EXPECT_GE(stepMs.get<double>(), 0.0) << step;
    spent += stepMs.get<double>();
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"game", "step"})) << output;
  EXPECT_LE(spent, ms + 10.0) << output;

  const std::string text = "brickrun: first frame ended ";
  ASSERT_EQ(RunCommand(Common() + " --headless --frames 3 --startup-time", output), 0);
  EXPECT_EQ(LinesStartingWith(output, text).size(), 1u) << output;
  ASSERT_EQ(RunCommand(Common() + " --headless --frames 3", output), 0);
  EXPECT_TRUE(LinesStartingWith(output, text).empty()) << output;
}

// In a window the start-up tells each of its steps, in the order they happen; together they
// fit in the process's age.
TEST_F(BrickrunTest, WindowedStartupTellsEachStepInOrder) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  std::string output;
  ASSERT_EQ(RunInVirtualDisplay(Common() + " --frames 1 --startup-time --json", output), 0)
      << output;
  std::vector<std::string> lines = LinesStartingWith(output, "{");
  ASSERT_EQ(lines.size(), 1u) << output;
  nlohmann::ordered_json line = nlohmann::ordered_json::parse(lines[0], nullptr, false);
  ASSERT_TRUE(line.is_object() && line["phasesMs"].is_object()) << output;
  std::vector<std::string> steps;
  double spent = 0.0;
  for (const auto& [step, stepMs] : line["phasesMs"].items()) {
    steps.push_back(step);
    spent += stepMs.get<double>();
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"video", "window", "context", "game", "shaders",
                                             "step", "draw", "present"}))
      << output;
  EXPECT_LE(spent, line.value("startupMs", 0.0) + 10.0) << output;
  EXPECT_GE(line.value("firstFrameEndWallSeconds", 0.0), line.value("mainWallSeconds", 1e300))
      << output;
}

// The game draws its mipmaps itself; on the virtual display's software GL every level of every
// picture of the game's assets is the one the driver's glGenerateMipmap makes.
TEST_F(BrickrunTest, MipmapsMatchTheDriversOwn) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  std::string output;
  EXPECT_EQ(RunInVirtualDisplay(std::string(BRICKRUN_EXE) + " check mipmaps", output), 0) << output;
  EXPECT_NE(output.find("pictures match the driver's own"), std::string::npos) << output;
  EXPECT_EQ(output.find("differs"), std::string::npos) << output;
}

// With the tap-to-hold assist saved, the bot plays through the window's game by taps (a tap
// starts laying, the next stops), and still lays its way over level 1's gap and up its tower:
// the level is won and the next one saved.
TEST_F(BrickrunTest, TapToHoldWinsTheFirstLevelInAWindow) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string game = std::string(BRICKRUN_EXE) + " --data-dir " + (dir_ / "data").string();
  std::string output;
  ASSERT_EQ(RunCommand(game + " prefs set SettingHoldToggle 1", output), 0) << output;
  const fs::path shot = dir_ / "tap_to_hold.png";
  ASSERT_EQ(RunInVirtualDisplay(game + " --autoplay --screenshot " + shot.string() +
                                    " --frames 320 --fps 20 --width 90 --height 160",
                                output),
            0)
      << output;
  EXPECT_EQ(Saved(game, "LevelId"), "2") << output;
  EXPECT_EQ(Saved(game, "SettingHoldToggle"), "1");
}

// The window takes the size it had when the game was last left; a size on the command line
// wins and is remembered in turn.
TEST_F(BrickrunTest, TheWindowOpensAtTheSizeItWasLeftAt) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  std::string output;
  ASSERT_EQ(RunInVirtualDisplay(Common() + " --width 600 --height 900 --frames 3", output), 0)
      << output;
  EXPECT_EQ(Saved(Common(), "WindowWidth"), "600");
  EXPECT_EQ(Saved(Common(), "WindowHeight"), "900");
  EXPECT_EQ(Saved(Common(), "WindowFullscreen"), "0");
  ASSERT_EQ(RunInVirtualDisplay(Common() + " --frames 3", output), 0) << output;
  EXPECT_EQ(Saved(Common(), "WindowWidth"), "600") << "opened at the default size instead";
  EXPECT_EQ(Saved(Common(), "WindowHeight"), "900");
}

// Full screen on a display with no window manager: the window itself covers the screen (the
// virtual display is 1280 x 1024), and the size to come back to is the one it had before.
TEST_F(BrickrunTest, FullScreenWithoutAWindowManagerCoversTheScreen) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  if (std::system("command -v xwininfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xwininfo";
  std::string output;
  ASSERT_EQ(RunCommand(Common() + " prefs set WindowFullscreen 1", output), 0) << output;
  const fs::path script = dir_ / "full_screen.sh";
  {
    std::ofstream out(script);
    out << Common() << " --width 600 --height 900 & game=$!\n"
        << "for i in $(seq 300); do\n"
        << "  size=$(xwininfo -name 'Brick Runner' 2>/dev/null |"
        << " awk '/Width:/{w=$2} /Height:/{h=$2} END{if (w) print w \"x\" h}')\n"
        << "  [ \"$size\" = 1280x1024 ] && break\n"
        << "  sleep 0.1\n"
        << "done\n"
        << "kill -TERM $game; wait $game; echo \"game $?\"; echo \"window $size\"\n";
  }
  ASSERT_EQ(RunInVirtualDisplay("sh " + script.string(), output), 0) << output;
  EXPECT_NE(output.find("window 1280x1024"), std::string::npos) << output;
  EXPECT_NE(output.find("game 0"), std::string::npos) << output;
  EXPECT_EQ(Saved(Common(), "WindowFullscreen"), "1");
  EXPECT_EQ(Saved(Common(), "WindowWidth"), "600");
  EXPECT_EQ(Saved(Common(), "WindowHeight"), "900");
}

}  // namespace
