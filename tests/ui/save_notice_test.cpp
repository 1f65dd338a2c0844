/*
 * Checks that the HUD tells the player when saved progress is not reaching the disk. Each test
 * installs a preference store on a temporary folder before the world starts, makes saving
 * impossible in its own way, and reads the notice text afterwards. One locks the database in the
 * middle of a run; the other gives a folder path that is really a file.
 */
#include "ui/save_notice.h"

#include "data/player_saver.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/temp_folder.h"
#include "platform/widgets/text.h"
#include "ui/screen_world.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace brick {
namespace {

namespace fs = std::filesystem;
using GameSaveData::PlayerSaver;
using testing::ScreenWorld;

constexpr const char* kNotice = "Progress cannot be saved: it will not be kept this session";
// Frames of ScreenWorld::kFrame the notice stays up, and a few more.
constexpr int kShownFrames = static_cast<int>(SaveNotice::kShowSeconds / ScreenWorld::kFrame) + 5;

class SaveNoticeTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Prefs::Use(nullptr); }
  std::string Shown() {
    engine::Text* text = world_.TextAt("GameUI", "SaveNotice");
    return text ? text->text : "<no notice widget>";
  }

  engine::ScopedLogCapture log_;
  engine::TempFolder folder_;
  // Must stay declared after folder_, because members are initialised in declaration order.
  const fs::path dir_ = folder_.path();
  ScreenWorld world_;
};

TEST_F(SaveNoticeTest, ShowsOnceWhenSavesStopReachingTheDiskMidRun) {
  auto store =
      std::shared_ptr<engine::PreferenceStore>(engine::PreferenceStore::OpenInFolder(dir_));
  engine::Prefs::Use(store);
  world_.Start();
  world_.Frames(10);
  EXPECT_EQ(Shown(), "") << "nothing to tell while saves are kept";

  // Another program holds the file's write lock: the next pickup waits in memory.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  PlayerSaver::AddCoin(1);
  world_.Frame();
  EXPECT_EQ(Shown(), kNotice);

  // Ending the transaction frees the lock, so the retry can write the coin held in memory.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  EXPECT_TRUE(store->RetrySaves());
  world_.Frames(kShownFrames);
  EXPECT_EQ(Shown(), "") << "gone after a few seconds";

  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  PlayerSaver::AddCoin(1);
  world_.Frames(3);
  EXPECT_EQ(Shown(), "") << "once a session, not once per failure";
  sqlite3_close(other);
}

TEST_F(SaveNoticeTest, ShowsFromTheStartWhenTheFolderCannotBeUsed) {
  // The stream is a temporary and closes at the end of this statement, so the file exists before
  // the store tries the path.
  std::ofstream(dir_ / "data") << "a file where the data folder should be";
  engine::Prefs::Use(engine::PreferenceStore::OpenInFolder(dir_ / "data"));
  world_.Start();
  EXPECT_EQ(Shown(), kNotice);
}

}  // namespace
}  // namespace brick
