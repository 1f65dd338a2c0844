/*
 * Tests a preference store that keeps typed values by key in an SQLite file, from plain reads and
 * writes to damaged files, locks, a full disk and competing processes. Tests on disk open a store
 * in a temporary folder and then look at the file through a separate SQLite connection, because
 * reading back through the store would show what it holds in memory. The damage helpers each build
 * one kind of broken file, and one table-driven test opens them all. Declaration order matters:
 * locals are destroyed in reverse, so a store closes before the mount or folder beneath it goes
 * away.
 */
#include "platform/prefs/preference_store.h"

#include "platform/log/log.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "brick_prefs_XXXXXX").string();
    // mkdtemp creates the folder and overwrites the X's in the buffer it is given, so the pattern
    // has to be a writable string. Each object gets a folder of its own, which keeps tests that
    // run side by side apart.
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor. A
    // folder that cannot be removed is left behind and does not fail the test.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string, so comparing the result with known bytes
// also checks that the file is there.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file is closed before the function returns. Old content is dropped; a write that fails
  // is not reported.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a database file directly, to build files the store did not write.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file, which ForeignSchema and WrongColumns rely on to build a
  // database from nothing.
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The message is copied out, then freed, and the connection closed, all before the assertion
  // below, because a failed ASSERT returns from the function at once.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// What another connection reads in the file under `key` right now ("<none>" without an entry):
// the store itself keeps its entries in memory.
std::string FileValue(const fs::path& file, const char* key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  std::string value = "<none>";
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &s, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(s, 1, key, -1, SQLITE_TRANSIENT);
    // SQLite converts an integer to text here, so a stored 10 comes back as "10". The text belongs
    // to the statement and has to be copied before the statement is finalized.
    if (sqlite3_step(s) == SQLITE_ROW)
      value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  }
  // The statement goes first: sqlite3_close refuses to close a connection that still has one.
  // Finalizing a null statement, as after a failed prepare, does nothing.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return value;
}

TEST(PreferenceStore, ReadsDefaultsThenStoredValuesOfEachKind) {
  auto store = PreferenceStore::CreateInMemory();
  EXPECT_EQ(store->GetInt("Coin", 7), 7);
  EXPECT_EQ(store->GetString("Skins", "0"), "0");
  EXPECT_FALSE(store->HasKey("Coin"));

  // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
  // before the minus sign is applied. Together with 2147483647 below it covers both ends of the
  // range.
  store->SetInt("Coin", -2147483647 - 1);
  store->SetString("Skins", "0|5|12");
  store->SetString("Empty", "");
  EXPECT_EQ(store->GetInt("Coin", 7), -2147483647 - 1);
  EXPECT_EQ(store->GetString("Skins", "0"), "0|5|12");
  // A stored empty string is an entry like any other, so the default "x" must not take its place.
  EXPECT_EQ(store->GetString("Empty", "x"), "");
  EXPECT_TRUE(store->HasKey("Empty"));

  store->SetInt("Coin", 2147483647);
  EXPECT_EQ(store->GetInt("Coin", 0), 2147483647);
}

TEST(PreferenceStore, ValueOfTheOtherKindReadsAsTheDefault) {
  auto store = PreferenceStore::CreateInMemory();
  store->SetString("LevelId", "12");
  store->SetInt("Skins", 5);
  EXPECT_EQ(store->GetInt("LevelId", 1), 1);
  EXPECT_EQ(store->GetString("Skins", "0"), "0");
  // A set of the other kind replaces the entry and its kind.
  store->SetInt("LevelId", 12);
  EXPECT_EQ(store->GetInt("LevelId", 1), 12);
  EXPECT_EQ(store->GetString("LevelId", "none"), "none");
}

TEST(PreferenceStore, KeysAndValuesAreDataNeverSql) {
  auto store = PreferenceStore::CreateInMemory();
  // The keys hold quotes, SQL text, non-ASCII letters, a trailing space, a case variant and an
  // embedded zero byte. The last one needs its length of 7, since without it the string would end
  // after "nul".
  const std::string keys[] = {"it's",  "a\"b", "x'); DROP TABLE prefs; --", "拥有皮肤",
                              "Coin ", "coin", std::string("nul\0key", 7)};
  int n = 0;
  for (const std::string& k : keys) store->SetInt(k, ++n);
  store->SetString("v", "'); DELETE FROM prefs; --");
  n = 0;
  // Each key got its own number from 1 to 7, so two keys that were folded into one would show up
  // here as a wrong number.
  for (const std::string& k : keys) EXPECT_EQ(store->GetInt(k, 0), ++n) << k;
  EXPECT_EQ(store->GetString("v", ""), "'); DELETE FROM prefs; --");
  EXPECT_EQ(store->GetInt("Coin", 0), 0);  // keys compare exactly
  EXPECT_EQ(store->List().size(), std::size(keys) + 1);
}

TEST(PreferenceStore, DeletesOneKeyOrAll) {
  auto store = PreferenceStore::CreateInMemory();
  store->SetInt("a", 1);
  store->SetString("b", "two");
  store->DeleteKey("a");
  // Deleting a key that was never set must pass quietly and leave the other entries alone.
  store->DeleteKey("missing");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetString("b", ""), "two");
  store->DeleteAll();
  EXPECT_TRUE(store->List().empty());
  EXPECT_EQ(store->GetString("b", "gone"), "gone");
}

TEST(PreferenceStore, ListsEntriesByKeyWithKindAndValue) {
  auto store = PreferenceStore::CreateInMemory();
  store->SetString("Skins", "0|5");
  store->SetInt("Coin", -40);
  store->SetInt("LevelId", 3);
  // The entries were set as Skins, Coin, LevelId but are listed in key order, and an integer's
  // value arrives as text.
  std::vector<PrefEntry> list = store->List();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].key, "Coin");
  EXPECT_EQ(list[0].kind, PrefKind::Int);
  EXPECT_EQ(list[0].value, "-40");
  EXPECT_EQ(list[1].key, "LevelId");
  EXPECT_EQ(list[2].key, "Skins");
  EXPECT_EQ(list[2].kind, PrefKind::String);
  EXPECT_EQ(list[2].value, "0|5");
  EXPECT_STREQ(PrefKindName(list[2].kind), "string");
}

TEST(PreferenceStore, ValuesSurviveReopeningTheFolder) {
  TempFolder dir;
  // Neither "nested" nor "brickrun" exists yet, so this also checks that opening creates the
  // missing parent folders.
  fs::path folder = dir.path() / "nested" / "brickrun";
  {
    auto store = PreferenceStore::OpenInFolder(folder);
    EXPECT_EQ(store->file(), folder / "prefs.db");
    store->SetInt("LevelId", 42);
    store->SetString("Bricks", "0|7");
    store->SetInt("Gone", 1);
    store->DeleteKey("Gone");
  }
  // Capturing starts after the first store has closed, so the error count covers the reopening
  // alone.
  ScopedLogCapture capture;
  auto store = PreferenceStore::OpenInFolder(folder);
  EXPECT_EQ(store->GetInt("LevelId", 1), 42);
  EXPECT_EQ(store->GetString("Bricks", "0"), "0|7");
  EXPECT_FALSE(store->HasKey("Gone"));
  EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
  EXPECT_FALSE(fs::exists(folder / "prefs.db.damaged-1"));
}

TEST(PreferenceStore, EverySetIsCommittedBeforeItReturns) {
  // A second connection sees each value while the first store is still open: nothing waits
  // for a later flush or for closing.
  TempFolder dir;
  auto writer = PreferenceStore::OpenInFolder(dir.path());
  fs::path file = dir.path() / "prefs.db";
  for (int coins : {10, 20, 30}) {
    writer->SetInt("Coin", coins);
    EXPECT_EQ(FileValue(file, "Coin"), std::to_string(coins));
  }
  writer->SetString("Skins", "0|3");
  EXPECT_EQ(FileValue(file, "Skins"), "0|3");
#ifndef __EMSCRIPTEN__  // a page's databases keep a rollback journal (no shared memory there)
  EXPECT_TRUE(fs::exists(dir.path() / "prefs.db-wal"));  // commits go to the write-ahead log
#endif
}

TEST(PreferenceStore, SavesOfAGroupAreCommittedTogetherWhenTheOutermostGroupEnds) {
  TempFolder dir;
  auto writer = PreferenceStore::OpenInFolder(dir.path());
  fs::path file = dir.path() / "prefs.db";
  writer->SetInt("Coin", 500);
  {
    // While this group is open the store reads its own pending 200, but the file keeps 500 and has
    // no Skins entry. Both changes show up together when the block ends, so no reader can see
    // coins spent without the skin they paid for.
    PreferenceStore::Group draw(*writer);
    writer->SetInt("Coin", 200);
    {
      PreferenceStore::Group inner(*writer);
      writer->SetString("Skins", "0|3");
    }
    // The inner group's end commits nothing: another connection still sees the old state.
    EXPECT_EQ(writer->GetInt("Coin", 0), 200);
    EXPECT_EQ(FileValue(file, "Coin"), "500");
    EXPECT_EQ(FileValue(file, "Skins"), "<none>");
  }
  EXPECT_EQ(FileValue(file, "Coin"), "200");
  EXPECT_EQ(FileValue(file, "Skins"), "0|3");
  writer->SetInt("Coin", 100);  // after the group, each save commits on its own again
  EXPECT_EQ(FileValue(file, "Coin"), "100");
}

TEST(PreferenceStore, StoredIntegerBeyond32BitsReadsAsTheDefault) {
  TempFolder dir;
  { PreferenceStore::OpenInFolder(dir.path())->SetInt("Coin", 5); }
  // 4294967296 is 2 to the power 32, which cut down to 32 bits would be 0. Getting the default 9
  // instead shows that the range is checked. 1.5 is neither an integer nor text, so both getters
  // return their defaults.
  RunSql(dir.path() / "prefs.db",
         "UPDATE prefs SET value = 4294967296 WHERE key = 'Coin';"
         "INSERT INTO prefs VALUES ('Ratio', 1.5);");
  auto store = PreferenceStore::OpenInFolder(dir.path());
  EXPECT_EQ(store->GetInt("Coin", 9), 9);
  EXPECT_EQ(store->GetInt("Ratio", 9), 9);
  EXPECT_EQ(store->GetString("Ratio", "d"), "d");
  std::vector<PrefEntry> list = store->List();
  ASSERT_EQ(list.size(), 2u);
  // An entry that neither getter can return is still listed, with kind Other and its full value as
  // text.
  EXPECT_EQ(list[0].kind, PrefKind::Other);
  EXPECT_EQ(list[0].value, "4294967296");
}

// A database file with a given kind of damage.
struct Damage {
  const char* name;
  // Called with a path where nothing exists yet; it leaves the damaged file there with no
  // connection open on it.
  void (*make)(const fs::path& file);
};

void RandomBytes(const fs::path& file) {
  std::string bytes(8192, '\0');
  // A fixed start value gives the same bytes on every run, so a failure can be repeated. The
  // unsigned arithmetic wraps, and the top byte is taken because the low bits of such a generator
  // repeat quickly.
  uint32_t x = 12345;
  for (char& c : bytes) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  WriteBytes(file, bytes);
}

// A real store with enough entries to span many pages, cut in the middle.
void Truncated(const fs::path& file) {
  {
    auto store = PreferenceStore::OpenFile(file);
    for (int i = 0; i < 400; ++i)
      store->SetString("key" + std::to_string(i), std::string(100, 'x'));
  }
  // The block above has closed the store, so its entries are in the main file and not in a
  // write-ahead log beside it.
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 4 * 4096u);
  // The extra 100 bytes put the cut inside a page: a file of 65536 bytes would be left with 32868,
  // which is eight pages of 4096 and a piece of the ninth.
  WriteBytes(file, bytes.substr(0, bytes.size() / 2 + 100));
}

void HeaderOnly(const fs::path& file) {
  { PreferenceStore::OpenFile(file)->SetInt("Coin", 1); }
  // An SQLite header takes 100 bytes, so 60 leave the opening signature in place but not a
  // complete header.
  WriteBytes(file, ReadBytes(file).substr(0, 60));
}

void ForeignSchema(const fs::path& file) {
  // A sound SQLite database that belongs to something else: it opens without error, so only a look
  // at its tables can tell it apart.
  RunSql(file,
         "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
}

void WrongColumns(const fs::path& file) {
  // The table has the right name but not the key and value columns, so a check of the name alone
  // would accept it.
  RunSql(file, "CREATE TABLE prefs (k TEXT, v TEXT, extra INTEGER); PRAGMA user_version = 1;");
}

// A header whose schema format number no SQLite knows (byte 47; the formats are 1 to 4).
void UnsupportedFormat(const fs::path& file) {
  { PreferenceStore::OpenFile(file)->SetInt("Coin", 1); }
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 100u);
  bytes[47] = 5;
  WriteBytes(file, bytes);
}

// A header whose write version (byte 18) no SQLite writes: the file would open read-only.
void WriteForbidden(const fs::path& file) {
  { PreferenceStore::OpenFile(file)->SetInt("Coin", 1); }
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 100u);
  bytes[18] = 10;
  WriteBytes(file, bytes);
}

// The key index names a key its table row does not hold: the file's pages are all well formed,
// but a lookup of that key would land on another row.
void IndexOutOfStep(const fs::path& file) {
  {
    auto store = PreferenceStore::OpenFile(file);
    store->SetInt("Coin", 1200);
    store->SetInt("CurSkin", 3);
  }
  std::string bytes = ReadBytes(file);
  const size_t pageSize =
      (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &s,
                     nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  const size_t indexPage = static_cast<size_t>(sqlite3_column_int(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  // Pages count from 1, so page n starts at (n - 1) times the page size. With 4096-byte pages and
  // the index on page 3, the search starts at 8192 and the match must lie below 12288. The key is
  // also in the table row, so searching the whole file could change the wrong copy.
  const size_t at = bytes.find("CurSkin", (indexPage - 1) * pageSize);
  // This also catches a failed search, since npos is larger than any page offset.
  ASSERT_LT(at, indexPage * pageSize) << "the key is not on the index page";
  bytes[at + 6] = 'o';  // "CurSkio": still in order, but no row holds it
  WriteBytes(file, bytes);
}

// A file the fuzzer made, kept with its seeds: records of the schema damaged so that reading
// them asks SQLite for more memory than it gives ("out of memory").
void SchemaOutOfMemory(const fs::path& file) {
  fs::path found =
      fs::path(BRICK_ASSETS_DIR) / ".." / "fuzz" / "corpus" / "prefs_file" / "schema_out_of_memory";
  ASSERT_TRUE(fs::is_regular_file(found)) << found;
  WriteBytes(file, ReadBytes(found));
}

void FutureVersion(const fs::path& file) {
  { PreferenceStore::OpenFile(file)->SetInt("Coin", 1); }
  // The file is sound and its table correct; only the version number is one the store does not
  // know.
  RunSql(file, "PRAGMA user_version = 99;");
}

TEST(PreferenceStore, DamagedFileIsMovedAsideLoggedAndReplacedByAnEmptyStore) {
  const Damage cases[] = {{"random bytes", RandomBytes},
                          {"truncated", Truncated},
                          {"header only", HeaderOnly},
                          {"foreign schema", ForeignSchema},
                          {"wrong columns", WrongColumns},
                          {"future version", FutureVersion},
                          {"unsupported format", UnsupportedFormat},
                          {"index out of step", IndexOutOfStep},
                          {"writing forbidden", WriteForbidden},
                          {"schema out of memory", SchemaOutOfMemory}};
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    fs::path file = dir.path() / "prefs.db";
    c.make(file);
    // Taken before the store opens, because opening moves the file away; the copy set aside must
    // match it byte for byte.
    std::string damaged = ReadBytes(file);

    ScopedLogCapture capture;
    auto store = PreferenceStore::OpenInFolder(dir.path());
    EXPECT_EQ(store->file(), file);
    EXPECT_TRUE(store->List().empty());
    // One error for each damaged file, and that message has to name both the original path and the
    // place the file went to.
    EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture->Contains(file.string()));
    EXPECT_TRUE(capture->Contains((dir.path() / "prefs.db.damaged-1").string()));
    EXPECT_EQ(ReadBytes(dir.path() / "prefs.db.damaged-1"), damaged);

    store->SetInt("Coin", 3);  // the replacement works and lasts
    // Closing first releases the file, so the next open reads what was really saved and is not
    // told that the file is in use.
    store.reset();
    EXPECT_EQ(PreferenceStore::OpenInFolder(dir.path())->GetInt("Coin", 0), 3);
  }
}

TEST(PreferenceStore, EachDamagedFileGetsANewNameAndEarlierOnesStay) {
  TempFolder dir;
  fs::path file = dir.path() / "prefs.db";
  // SQLite pairs a log with a database by name, so a file moved to "prefs.db.damaged-2" would be
  // joined with this stale log. The number 2 must be skipped, and the three files end up as 1, 3
  // and 4.
  WriteBytes(dir.path() / "prefs.db.damaged-2-wal", "left from before");
  ScopedLogCapture capture;
  const std::string contents[] = {std::string(3000, 'a'), std::string(3000, 'b'),
                                  std::string(3000, 'c')};
  for (const std::string& bytes : contents) {
    WriteBytes(file, bytes);
    // The returned store is a temporary that closes at once, so the next round can put new bytes
    // at the same path.
    PreferenceStore::OpenInFolder(dir.path());
  }
  EXPECT_EQ(ReadBytes(dir.path() / "prefs.db.damaged-1"), contents[0]);
  EXPECT_FALSE(fs::exists(dir.path() / "prefs.db.damaged-2"));  // its log name was taken
  EXPECT_EQ(ReadBytes(dir.path() / "prefs.db.damaged-3"), contents[1]);
  EXPECT_EQ(ReadBytes(dir.path() / "prefs.db.damaged-4"), contents[2]);
  EXPECT_EQ(ReadBytes(dir.path() / "prefs.db.damaged-2-wal"), "left from before");
  EXPECT_EQ(capture->Count(LogLevel::Error), 3u);
}

TEST(PreferenceStore, EmptyFileIsAFreshStoreNotDamage) {
  TempFolder dir;
  // To SQLite a file of zero bytes is a valid empty database, so it must be used as it is, with no
  // error and nothing moved aside.
  WriteBytes(dir.path() / "prefs.db", "");
  ScopedLogCapture capture;
  auto store = PreferenceStore::OpenInFolder(dir.path());
  store->SetInt("Coin", 1);
  EXPECT_EQ(store->GetInt("Coin", 0), 1);
  EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
  EXPECT_FALSE(fs::exists(dir.path() / "prefs.db.damaged-1"));
}

TEST(PreferenceStore, AFolderInPlaceOfTheFileIsMovedAsideWithWhatItHolds) {
  TempFolder dir;
  fs::create_directory(dir.path() / "prefs.db");
  WriteBytes(dir.path() / "prefs.db" / "note", "kept");
  ScopedLogCapture capture;
  auto store = PreferenceStore::OpenInFolder(dir.path());
  EXPECT_EQ(store->file(), dir.path() / "prefs.db");
  EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture->Contains("it is not a file"));
  EXPECT_TRUE(capture->Contains((dir.path() / "prefs.db.damaged-1").string()));
  EXPECT_EQ(ReadBytes(dir.path() / "prefs.db.damaged-1" / "note"), "kept");
  store->SetInt("Coin", 4);
  store.reset();
  EXPECT_EQ(PreferenceStore::OpenInFolder(dir.path())->GetInt("Coin", 0), 4);
}

TEST(PreferenceStore, UnreachableFolderIsLeftAloneAndTheSessionRunsInMemory) {
  TempFolder dir;
  WriteBytes(dir.path() / "data", "a file where the data folder should be");
  ScopedLogCapture capture;
  auto store = PreferenceStore::OpenInFolder(dir.path() / "data");
  // An empty path marks a store that lives in memory. Unlike a bad prefs.db, the thing in the way
  // here is at the folder's own path, so it is neither renamed nor changed.
  EXPECT_TRUE(store->file().empty());
  EXPECT_TRUE(capture->Contains((dir.path() / "data").string()));
  EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
  store->SetInt("Coin", 4);
  EXPECT_EQ(store->GetInt("Coin", 0), 4);
  EXPECT_EQ(ReadBytes(dir.path() / "data"), "a file where the data folder should be");
}

TEST(DataFolder, FollowsXdgThenHomeAndAnExplicitFolderWins) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty, unset or relative XDG value falls through to the home folder, as the XDG rules
  // accept absolute paths only. With no usable home either, the result is a relative folder. The
  // values are passed as arguments, so the test need not touch the environment.
  const Case cases[] = {
      {"/data", "/home/u", "/data/brickrun"},
      {"", "/home/u", "/home/u/.local/share/brickrun"},
      {nullptr, "/home/u", "/home/u/.local/share/brickrun"},
      {"relative/dir", "/home/u", "/home/u/.local/share/brickrun"},
      {nullptr, nullptr, "brickrun-data"},
      {nullptr, "", "brickrun-data"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataFolderFor(c.xdg, c.home), fs::path(c.expected))
        << (c.xdg ? c.xdg : "null") << " / " << (c.home ? c.home : "null");
  }
  EXPECT_EQ(ResolveDataFolder("/tmp/mine"), fs::path("/tmp/mine"));
  EXPECT_EQ(ResolveDataFolder(""), DefaultDataFolder());
}

TEST(Prefs, CurrentIsAnInMemoryStoreUntilOneIsInstalled) {
  // The current store is shared by the whole process, so this clears whatever an earlier test
  // installed.
  Prefs::Use(nullptr);
  Prefs::Current().SetInt("Coin", 5);
  EXPECT_TRUE(Prefs::Current().file().empty());
  auto mine = std::shared_ptr<PreferenceStore>(PreferenceStore::CreateInMemory());
  Prefs::Use(mine);
  EXPECT_EQ(&Prefs::Current(), mine.get());
  EXPECT_EQ(Prefs::Current().GetInt("Coin", 0), 0);
  Prefs::Use(nullptr);
  // The test still holds its own pointer to the old store, so that address cannot have been reused
  // and the comparison means something.
  EXPECT_NE(&Prefs::Current(), mine.get());
}

// A file system mounted over a folder for one test: a small RAM disk, or the folder itself again,
// read-only. Mounting needs root; a test without it skips.
class Mount {
 public:
  static std::unique_ptr<Mount> SmallDisk(const fs::path& at, int kibibytes) {
    fs::create_directories(at);
    std::string options = "size=" + std::to_string(kibibytes) + "k";
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) return nullptr;
    return std::unique_ptr<Mount>(new Mount(at));
  }
  static std::unique_ptr<Mount> ReadOnly(const fs::path& at) {
    // Linux ignores the read-only flag when a bind mount is first made, so the folder is bound
    // first and remounted read-only after.
    if (mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) return nullptr;
    // Taking ownership before the remount means that a failure there undoes the bind mount through
    // the destructor.
    auto m = std::unique_ptr<Mount>(new Mount(at));
    if (mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      return nullptr;
    }
    return m;
  }
  // MNT_DETACH takes the mount out of the tree even while files on it are open, where a plain
  // unmount would fail as busy and block the folder's removal.
  ~Mount() { umount2(at_.c_str(), MNT_DETACH); }

 private:
  explicit Mount(fs::path at) : at_(std::move(at)) {}
  fs::path at_;
};

TEST(PreferenceStore, OneStoreWritesAFileAndAnotherIsToldItIsInUse) {
  TempFolder dir;
  fs::path file = dir.path() / "prefs.db";
  auto game = PreferenceStore::OpenInFolder(dir.path());
  game->SetInt("Coin", 40);
  EXPECT_EQ(game->state(), PrefSaving::Saving);

  auto second = PreferenceStore::OpenInFolder(dir.path());
  EXPECT_EQ(second->state(), PrefSaving::InUse);
  EXPECT_FALSE(second->stateReason().empty());
  EXPECT_EQ(second->GetInt("Coin", 0), 40);  // it still reads
  second->SetInt("Coin", 1);                 // but never writes
  EXPECT_EQ(FileValue(file, "Coin"), "40");
  // A store opened just for reading works while another one holds the file for writing.
  EXPECT_EQ(PreferenceStore::OpenInFolder(dir.path(), PrefAccess::Read)->GetInt("Coin", 0), 40);

  game.reset();  // the lock goes with the store (and with a killed process)
  auto next = PreferenceStore::OpenInFolder(dir.path());
  // The second store is still open at this point, so a store that was turned away must not hold
  // the lock itself.
  EXPECT_EQ(next->state(), PrefSaving::Saving);
}

TEST(PreferenceStore, GamesStartedTogetherOnAFreshFolderNeverFallBackToMemory) {
  // Each round two processes open a fresh folder at once: one writes, the other is told the
  // folder is in use. Before, both made the table at once and one ran in memory unawares.
  enum Exit { kWrote = 10, kInUse = 11, kOther = 12 };
  std::multiset<int> outcomes;
  for (int round = 0; round < 20; ++round) {
    TempFolder dir;
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      if (child == 0) {
        log::SetStderrLevel(LogLevel::Error);
        auto store = PreferenceStore::OpenInFolder(dir.path() / "data");
        // _exit ends the child without running destructors. A normal return would go on with the
        // parent's test and let the child's TempFolder delete the folder that both processes use.
        if (store->state() == PrefSaving::InUse) _exit(kInUse);
        // Adds 1 to a default of 1, so one writer leaves 2. As _exit never closes the store, the
        // value must already be committed when this call returns.
        store->AddInt("LevelId", 1, 1);
        _exit(store->state() == PrefSaving::Saving ? kWrote : kOther);
      }
    }
    int wrote = 0;
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      // A child killed by a signal counts as -1, which the last check rejects along with kOther.
      int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      outcomes.insert(code);
      wrote += code == kWrote;
    }
    // Both children may write if the first is done before the second opens the file. The file must
    // then hold 3, which shows that the second added to the first one's value.
    EXPECT_GE(wrote, 1);
    EXPECT_EQ(FileValue(dir.path() / "data" / "prefs.db", "LevelId"), std::to_string(1 + wrote));
  }
  EXPECT_EQ(outcomes.count(kOther) + outcomes.count(-1), 0u);
}

TEST(PreferenceStore, AReadOnlyFolderShowsItsProgressAndKeepsNothing) {
  TempFolder dir;
  fs::path folder = dir.path() / "data";
  { PreferenceStore::OpenInFolder(folder)->SetInt("LevelId", 7); }
  std::unique_ptr<Mount> readOnly = Mount::ReadOnly(folder);
  if (!readOnly) {
    // Root is not stopped by permission bits, so without the mount there is nothing to test. Any
    // other user gets the same effect by losing write permission on the folder.
    if (geteuid() == 0) GTEST_SKIP() << "no read-only bind mount here";
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
  }
  ScopedLogCapture capture;
  auto store = PreferenceStore::OpenInFolder(folder);
  EXPECT_EQ(store->state(), PrefSaving::ReadOnly);
  EXPECT_EQ(store->GetInt("LevelId", 1), 7) << "the saved progress shows";
  store->AddInt("LevelId", 1, 1);
  store->SetInt("Coin", 5);
  EXPECT_EQ(store->GetInt("LevelId", 1), 8) << "the session goes on in memory";
  EXPECT_EQ(capture->Count(LogLevel::Error), 1u) << "said once, not once per save";
  EXPECT_TRUE(capture->Contains("will not be kept"));
  store.reset();
  readOnly.reset();
  // Write permission comes back so that the folder can be cleaned up, and before the reads below,
  // since opening a database in write-ahead mode may need to create files beside it.
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(FileValue(folder / "prefs.db", "LevelId"), "7");
  EXPECT_EQ(FileValue(folder / "prefs.db", "Coin"), "<none>");
}

TEST(PreferenceStore, ASaveThatMeetsALockWaitsBrieflyIsKeptAndWrittenLater) {
  TempFolder dir;
  fs::path file = dir.path() / "prefs.db";
  auto store = PreferenceStore::OpenInFolder(dir.path());
  store->SetInt("Coin", 100);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // Takes SQLite's write lock and holds it until the COMMIT below. The lock by which one store
  // keeps out another does not stop this plain connection.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  ScopedLogCapture capture;
  store->AddInt("Coin", 30, 0);
  store->SetInt("LevelId", 4);
  store->AddInt("Coin", 5, 0);
  EXPECT_EQ(store->state(), PrefSaving::Waiting);
  // The session sees 100 + 30 + 5 although none of it has reached the file.
  EXPECT_EQ(store->GetInt("Coin", 0), 135);
  EXPECT_FALSE(store->RetrySaves());
  EXPECT_EQ(capture->Count(LogLevel::Error), 1u);

  // Meanwhile the other program changes the coins: the waiting increments add to its value.
  ASSERT_EQ(sqlite3_exec(other, "UPDATE prefs SET value = 1000 WHERE key = 'Coin'; COMMIT", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store->RetrySaves());
  EXPECT_EQ(store->state(), PrefSaving::Saving);
  // 1000 + 35: the waiting saves are kept as increments. Had the total of 135 been kept and
  // written, the other program's change would be lost.
  EXPECT_EQ(FileValue(file, "Coin"), "1035");
  EXPECT_EQ(FileValue(file, "LevelId"), "4");
  EXPECT_EQ(store->GetInt("Coin", 0), 1035);
  EXPECT_TRUE(capture->Contains("saves reach the file again"));
}

TEST(PreferenceStore, AFullDiskKeepsSavesInMemoryUntilSpaceReturns) {
  TempFolder dir;
  fs::path folder = dir.path() / "disk";
  // Declared after the folder and before the store, so the store closes first, then the disk is
  // unmounted, and the folder is removed last.
  std::unique_ptr<Mount> disk = Mount::SmallDisk(folder, 512);
  if (!disk) GTEST_SKIP() << "cannot mount a small disk here (needs root)";
  fs::path file = folder / "prefs.db";
  auto store = PreferenceStore::OpenInFolder(folder);
  // This save happens while there is still space, so the file holds a 10 that the failed saves
  // must leave intact.
  store->SetInt("Coin", 10);
  WriteBytes(folder / "filler", std::string(600 * 1024, 'f'));  // as much as the disk takes

  ScopedLogCapture capture;
  const std::string bricks = "0|" + std::string(100 * 1024, '1');
  for (int i = 0; i < 5; ++i) {
    store->SetString("Bricks", bricks);
    store->AddInt("Coin", 1, 0);
  }
  EXPECT_EQ(store->state(), PrefSaving::Waiting);
  EXPECT_EQ(store->GetInt("Coin", 0), 15);
  EXPECT_EQ(capture->Count(LogLevel::Error), 1u) << "one notice, not a line per save";
  // Reading still works on a full disk and shows the last committed value, not a half-written one.
  EXPECT_EQ(FileValue(file, "Coin"), "10");

  fs::remove(folder / "filler");
  EXPECT_TRUE(store->RetrySaves());
  EXPECT_EQ(FileValue(file, "Coin"), "15");
  EXPECT_EQ(FileValue(file, "Bricks"), bricks);
}

TEST(PreferenceStore, AFolderNamedLikeAUriIsAFolder) {
  TempFolder dir;
  fs::path was = fs::current_path();
  // Only a relative path can begin with "file:", the prefix that SQLite may take as the start of a
  // URI, so the test has to change the working directory.
  fs::current_path(dir.path());
  fs::create_directories("file:");
  { PreferenceStore::OpenInFolder("file:saves")->SetInt("Coin", 3); }
  // The working directory belongs to the whole process, so it is put back before the folder is
  // deleted and before other tests run.
  fs::current_path(was);
  EXPECT_EQ(FileValue(dir.path() / "file:saves" / "prefs.db", "Coin"), "3");
}

TEST(PreferenceStore, TheWriteAheadLogStaysSmallOverThousandsOfSaves) {
  // About a hundred levels' worth of saves: pickups, finishes, choices.
  TempFolder dir;
  auto store = PreferenceStore::OpenInFolder(dir.path());
  uintmax_t largest = 0;
  for (int i = 0; i < 3000; ++i) {
    store->AddInt("Coin", 1, 0);
    // True for 100 of the 3000 rounds. The group ends with this block, so its commit is included
    // in the size measured next.
    if (i % 30 == 0) {
      PreferenceStore::Group finish(*store);
      store->AddInt("LevelId", 1, 1);
      store->AddInt("Score", 12, 0);
    }
    // The size is taken on every round because the log may shrink again, and a look at the end
    // could miss its peak.
    largest = std::max(largest, fs::file_size(dir.path() / "prefs.db-wal"));
  }
  EXPECT_LE(largest, 128u * 1024u);
  store.reset();
  // Closing may delete the log or leave it empty, and both are accepted. The existence test comes
  // first because file_size throws on a missing file.
  EXPECT_FALSE(fs::exists(dir.path() / "prefs.db-wal") &&
               fs::file_size(dir.path() / "prefs.db-wal") > 0);
}

}  // namespace
}  // namespace engine
