/*
 * Runs the level inspector on small worlds written by the fixture and reads back its report, one
 * JSON object about the level it builds. InspectLevel gets a level, a store of saved progress and
 * two streams, for the report and for the error text, and returns 0 or 1. The last test starts the
 * real command instead, to check how it handles its arguments.
 */
#include "game/level_report.h"

#include "data/player_saver.h"
#include "game/level_fixture.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;
using nlohmann::json;
using testing::LevelFixture;

// Saved progress of a player on level 7 with the payout upgrade at 1 (F = 1).
std::shared_ptr<engine::PreferenceStore> SavedProgress() {
  // The saved level 7 is not one the tests inspect, so using it in place of the given level would
  // show in the report.
  std::shared_ptr<engine::PreferenceStore> store = engine::PreferenceStore::CreateInMemory();
  store->SetInt(PlayerSaver::kLevelIdKey, 7);
  store->SetInt(PlayerSaver::kBalanceLevelKey, 1);
  store->SetString(PlayerSaver::kBricksKey, "0|1");
  store->SetInt(PlayerSaver::kCurBrickKey, 1);
  return store;
}

struct Inspection {
  int code;
  std::string out, err;
};

Inspection Inspect(LevelFixture& world, int level,
                   const std::shared_ptr<engine::PreferenceStore>& saved, int levelCount,
                   const std::string& extraFields = "") {
  // The scene has to be written before the inspector runs, since the level count and the extra
  // fields reach it that way.
  world.WriteMainScene(levelCount, LevelFixture::Order::MainFirst, extraFields);
  engine::ScopedLogCapture quiet;
  std::ostringstream out, err;
  int code = InspectLevel(level, saved, out, err);
  return {code, out.str(), err.str()};
}

TEST(LevelInspector, DescribesTheBuildOfTheGivenLevelWithoutWritingTheSave) {
  LevelFixture world;
  world.WriteCourses(3);
  world.WriteCourse(0, {{0, 0, 0}, {0, 0, 10}}, 3);
  std::shared_ptr<engine::PreferenceStore> saved = SavedProgress();
  auto before = saved->List();

  Inspection run = Inspect(world, 1, saved, 3);
  ASSERT_EQ(run.code, 0) << run.err;
  json got = json::parse(run.out);
  // With F = 1 and three layers the labels are 1/3, 2/3 and 3/3 cut to a tenth: X0.3, X0.6 and X1.
  json want = json::parse(R"({"level": 1, "levelCount": 3, "template": 0, "look": 14,
      "lookName": "xingqiu3", "points": [[0, 0, 0], [0, 0, 10]], "pathAngles": [0, -90],
      "totalDistance": 10, "labels": [["X0.3", "X0"], ["X0.6", "X0.3"], ["X1", "X0.6"]]})");
  // Compares only the keys listed in `want`, so the report may hold more; endPositions needs a
  // tolerance and is checked below.
  for (const auto& [key, value] : want.items()) EXPECT_EQ(got[key], value) << key;
  ASSERT_EQ(got["endPositions"].size(), 3u);
  // Each layer stands 3 higher and 3 further on than the one before; the first is 1.5 past the
  // last course point at z = 10.
  for (size_t j = 0; j < 3; ++j) {
    EXPECT_NEAR(got["endPositions"][j][1].get<float>(), 3.0f + 3.0f * j, 1e-5f);
    EXPECT_NEAR(got["endPositions"][j][2].get<float>(), 11.5f + 3.0f * j, 1e-5f);
  }
  // The first line break is also the last character, so there is exactly one.
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one object on one line";

  // Compares addresses, so a store with equal contents would not do.
  EXPECT_EQ(&engine::Prefs::Current(), saved.get()) << "the saved store is current again";
  auto after = saved->List();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
  }
}

TEST(LevelInspector, ReportsTheTestLevelAsTemplateMinusOne) {
  LevelFixture world;
  world.WriteCourses(2);
  // Course 9 lies beyond the level count of 2 and is reached through the testLevelPfb field.
  world.WriteCourse(9, {{0, 0, 0}, {4, 0, 0}}, 1);
  Inspection run =
      Inspect(world, 5, SavedProgress(), 2, R"("testLevel": true, "testLevelPfb": "Level/9")");
  ASSERT_EQ(run.code, 0) << run.err;
  json got = json::parse(run.out);
  EXPECT_EQ(got["level"], 5);
  EXPECT_EQ(got["template"], -1);
  EXPECT_EQ(got["points"], json::parse("[[0, 0, 0], [4, 0, 0]]"));
  // A segment along +x gives 180, where the one along +z in the first test gives -90.
  EXPECT_EQ(got["pathAngles"][1], 180);
}

TEST(LevelInspector, FailsWhenNoLevelCanBeBuilt) {
  LevelFixture world;  // no course at all
  Inspection run = Inspect(world, 1, SavedProgress(), 0);
  EXPECT_EQ(run.code, 1);
  // A failed run leaves the report stream empty, so a reader never gets half an object.
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(run.err.find("level 1 could not be built"), std::string::npos) << run.err;
}

// Covers a missing level, one that is no number, an extra argument and an unknown subcommand.
// Status 2 keeps these apart from 1, a level that could not be built.
TEST(LevelInspector, TheCommandRefusesAMalformedLevel) {
  for (const char* args :
       {"inspect level", "inspect level x", "inspect level 3 4", "inspect lvl 3"}) {
    std::string command = std::string(BRICKRUN_EXE) + " " + args + " 2>/dev/null";
    int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS has a meaning only after a normal exit. A
    // shell that cannot find the program exits with 127, which fails the check below.
    ASSERT_TRUE(WIFEXITED(status)) << args;
    EXPECT_EQ(WEXITSTATUS(status), 2) << args;
  }
}

}  // namespace
}  // namespace brick
