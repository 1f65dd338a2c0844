// The preference store in a page whose browser refuses to keep its data, with the page's state
// (what web_saves.js keeps on the module object) set by hand. Built for node only
// (brick_web_tests.js).
#include "platform/prefs/web_saves.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/sdk/temp_folder.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <algorithm>

// (JavaScript: clang-format would split its operators.)
// clang-format off
EM_JS(void, page_saves_install, (), {
  const saves = {folder: "/data/brickrun", refused: "", held: true, copies: 0};
  saves.changed = function() { saves.copies++; };
  Module["brickSaves"] = saves;
});
EM_JS(void, page_saves_remove, (), { delete Module["brickSaves"]; });
// Needs page_saves_install to have run first, since it writes to the object that call creates. The
// test of a refusal mid-run expects this exact text back from stateReason().
EM_JS(void, page_saves_refuse, (), {
  Module["brickSaves"].refused = "the browser has no room left for this page's data";
});
EM_JS(void, page_saves_lose_lock, (), { Module["brickSaves"].held = false; });
EM_JS(int, page_saves_copies, (), { return Module["brickSaves"].copies; });
// clang-format on

namespace engine {
namespace {

// The page's saves as web_saves.js leaves them, counting the copies the store asks for.
class PageSaves : public ::testing::Test {
 protected:
  // Each test starts from a fresh object, with nothing refused, the folder held and the count at
  // 0, so one test's refusal can't leak into the next.
  void SetUp() override { page_saves_install(); }
  void TearDown() override { page_saves_remove(); }
  static void Refuse() { page_saves_refuse(); }
  static int Copies() { return page_saves_copies(); }
  // Counts log lines holding the fragment, not occurrences, so a line that repeats it counts once.
  static size_t Said(const ScopedLogCapture& log, std::string_view fragment) {
    return std::count_if(log->lines().begin(), log->lines().end(), [&](const CaptureSink::Line& l) {
      return l.message.find(fragment) != std::string::npos;
    });
  }
  ScopedLogCapture log_;
  TempFolder dir_;
};

TEST_F(PageSaves, EveryCommittedSaveAsksTheBrowserToKeepIt) {
  EXPECT_EQ(web_saves::Folder(), "/data/brickrun");
  auto store = PreferenceStore::OpenInFolder(dir_.path());
  // Taken after opening, so that any copies made while opening stay out of the difference.
  int before = Copies();
  store->SetInt("Coin", 5);
  store->AddInt("Coin", 2, 0);
  {
    // The inner braces destroy the group before Copies() is read again. SetInt, AddInt and the
    // group then make 3 copies, although four values were set.
    PreferenceStore::Group group(*store);
    store->SetInt("LevelId", 2);
    store->SetString("Skins", "0|1");
  }
  EXPECT_EQ(Copies() - before, 3) << "one copy per commit, the group's saves as one";
}

TEST_F(PageSaves, StorageRefusedAtTheStartPlaysInMemoryAndSaysSoOnce) {
  // Refusing before the store opens leads to InMemory; the same refusal after opening leads to
  // ReadOnly in the next test.
  Refuse();
  auto store = PreferenceStore::OpenInFolder(dir_.path());
  EXPECT_EQ(store->state(), PrefSaving::InMemory);
  store->SetInt("Coin", 5);
  EXPECT_EQ(store->GetInt("Coin", 0), 5) << "the session still has its progress";
  store->RetrySaves();
  EXPECT_EQ(Said(log_, "progress stays in memory only"), 1u);
}

TEST_F(PageSaves, StorageRefusedMidRunStopsWritingAndSaysSoOnce) {
  auto store = PreferenceStore::OpenInFolder(dir_.path());
  store->SetInt("Coin", 5);
  ASSERT_EQ(store->state(), PrefSaving::Saving);
  Refuse();
  // Several retries, so that a message logged on each attempt would push the count checked below
  // past 1.
  for (int second = 0; second < 3; ++second) store->RetrySaves();  // the session's retries
  EXPECT_EQ(store->state(), PrefSaving::ReadOnly);
  EXPECT_EQ(store->stateReason(), "the browser has no room left for this page's data");
  // Read after the retries, so the comparison covers just the SetInt that follows: the new value 9
  // must be readable in the session without asking for a copy.
  int copies = Copies();
  store->SetInt("Coin", 9);
  EXPECT_EQ(store->GetInt("Coin", 0), 9);
  EXPECT_EQ(Copies(), copies) << "nothing more is written once the browser keeps nothing";
  EXPECT_EQ(Said(log_, "progress stays in memory only"), 1u);
}

TEST_F(PageSaves, AFolderHeldByAnotherTabIsInUse) {
  // The lock has to be lost before the store opens. No refusal is set here, so InUse comes from
  // the lock alone.
  page_saves_lose_lock();
  auto store = PreferenceStore::OpenInFolder(dir_.path());
  EXPECT_EQ(store->state(), PrefSaving::InUse);
}

}  // namespace
}  // namespace engine
