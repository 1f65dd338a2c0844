// The shipped sounds come from tools/sounds alone: running the generator again gives the same
// bytes for every clip. Needs the generator's tools (fluidsynth, the GM sound font, oggenc);
// without them the test is skipped with the reason.
#include "app/run_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace brick {
namespace {

namespace fs = std::filesystem;

TEST(SoundRegeneration, EveryClipRegeneratesByteForByte) {
  const fs::path assets(BRICK_ASSETS_DIR);
  const fs::path script = assets.parent_path() / "tools" / "sounds" / "make_sounds.py";
  std::string found;
  int tools = testing::RunCommand(
      "command -v python3 >/dev/null && command -v fluidsynth >/dev/null && "
      "command -v oggenc >/dev/null && test -f /usr/share/sounds/sf2/FluidR3_GM.sf2",
      found);
  if (tools != 0)
    GTEST_SKIP() << "python3, fluidsynth, fluid-soundfont-gm or vorbis-tools is missing: "
                    "run tools/setup.sh to install them";
  std::string output;
  int status = testing::RunCommand(
      "python3 '" + script.string() + "' --check '" + (assets / "Sound").string() + "' 2>&1",
      output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("regenerates byte for byte"), std::string::npos) << output;
}

}  // namespace
}  // namespace brick
