/*
 * Tests the save drill, which makes a seeded series of saves and journals them, and the checker,
 * which compares a store with such a journal. The drill is first run in-process, where its journal
 * is replayed into a map and compared with the store. The checker is then fed small hand-made
 * journals and stores, each with the fault it must name or none. Last come both together: on a
 * store in a folder, and as child processes where the drill is killed and the checker judges what
 * is left. A store is closed before the checker opens its folder.
 */
#include "data/save_drill.h"

#include "data/fresh_save.h"
#include "data/global.h"
#include "data/save_check.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. Spawn passes it on, so the child gets this
// process's environment.
extern char** environ;

namespace brick {
namespace {

namespace fs = std::filesystem;

// A last line without a newline is returned like the others, and a final newline adds no empty
// line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The ids of a saved list ("0|5|12"), or the default list for no entry.
std::set<std::string> OwnedIds(const std::map<std::string, std::string>& state,
                               const std::string& listKey) {
  // A missing entry counts as "0", the default list the game reads on a fresh save, so the
  // ownership check also holds before the first list is saved and after a reset.
  auto found = state.find(listKey);
  std::string text = found == state.end() ? "0" : found->second;
  std::set<std::string> ids;
  std::istringstream in(text);
  for (std::string id; std::getline(in, id, '|');) ids.insert(id);
  return ids;
}

// Falls back to item 0, which the default list in OwnedIds contains; the two defaults must agree.
std::string InUse(const std::map<std::string, std::string>& state, const std::string& key) {
  auto found = state.find(key);
  return found == state.end() ? "0" : found->second;
}

using SaveDrillTest = FreshSave;

// The journal is what the checker trusts: each save is announced before its call and
// acknowledged right after it with the value the store holds. Replaying the saves one by one
// gives every state a kill can leave (each save is one transaction), and in each of them the
// skin and brick style in use are owned: a draw saves the owned list before the item in use.
TEST_F(SaveDrillTest, JournalsEachSaveAndEveryPrefixKeepsTheItemsInUseOwned) {
  engine::ScopedLogCapture quiet;  // each read of an owned list logs its ids
  std::ostringstream journal, err;
  ASSERT_EQ(RunSaveDrill(7, 3000, journal, err), 0) << err.str();
  std::vector<std::string> lines = Lines(journal.str());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "drill seed=7;");
  // One header line and then pairs of save and ack, so the total is odd.
  ASSERT_EQ(lines.size() % 2, 1u);

  std::map<std::string, std::string> state;  // what the store holds after each save
  std::set<std::string> keysSaved;
  int resets = 0;
  int finishes = 0;
  for (size_t i = 1; i + 1 < lines.size(); i += 2) {
    const std::string& save = lines[i];
    ASSERT_TRUE(save.starts_with("save ")) << "line " << i << ": " << save;
    // Compares everything after "save ", including the closing semicolon, so the acknowledgement
    // must repeat the whole step.
    ASSERT_EQ(lines[i + 1], "ack " + save.substr(5)) << "line " << i;
    // Drops the five characters of "save " and the semicolon, six in all: "save Coin=5;" has 12
    // characters, and the 6 from index 5 are "Coin=5".
    std::string step = save.substr(5, save.size() - 6);
    if (step == "reset") {
      state.clear();
      ++resets;
    } else {
      // A won level saves its three keys in one step: "finish LevelId=2 Coin=130 Score=7".
      if (step.starts_with("finish ")) {
        // The pairs of a won level all go into the state before ownership is checked, as the store
        // commits them together.
        step = step.substr(7);
        ++finishes;
      }
      std::istringstream pairs(step);
      for (std::string pair; pairs >> pair;) {
        size_t equals = pair.find('=');
        ASSERT_NE(equals, std::string::npos) << step;
        state[pair.substr(0, equals)] = pair.substr(equals + 1);
        keysSaved.insert(pair.substr(0, equals));
      }
    }
    // Checked after every save and not just at the end, since a kill may stop the drill at any of
    // them.
    ASSERT_TRUE(OwnedIds(state, "Skins").contains(InUse(state, "CurSkin"))) << "after " << save;
    ASSERT_TRUE(OwnedIds(state, "Bricks").contains(InUse(state, "CurBrick"))) << "after " << save;
  }
  EXPECT_GE(resets, 1) << "a draw with every item owned starts over";
  EXPECT_GE(finishes, 1);
  std::set<std::string> allKeys;
  for (const SaveDrillKey& k : kSaveDrillKeys) allKeys.insert(k.key);
  // Together with the two counts above, this needs a run long enough to reach every kind of step.
  // With a much shorter run or another seed these checks may fail although the drill works.
  EXPECT_EQ(keysSaved, allKeys);

  // The store holds exactly the journal's last values.
  std::map<std::string, std::string> stored;
  // Compares values as text, so the kind of each entry plays no part here.
  for (const engine::PrefEntry& e : store().List()) stored[e.key] = e.value;
  EXPECT_EQ(stored, state);
}

TEST_F(SaveDrillTest, TheSeedFixesTheSaves) {
  engine::ScopedLogCapture quiet;
  auto journalOf = [](uint64_t seed) {
    // Drops the store in use and the Global instance, so no run starts from what the one before it
    // left. Otherwise the same seed could journal different values.
    engine::Prefs::Use(nullptr);
    Global::ResetInstance();
    std::ostringstream journal, err;
    EXPECT_EQ(RunSaveDrill(seed, 300, journal, err), 0) << err.str();
    // The header names the seed, so with it left in, the journals of seeds 3 and 4 would differ
    // even if their saves were equal.
    return journal.str().substr(journal.str().find('\n'));  // past the line naming the seed
  };
  std::string first = journalOf(3);
  EXPECT_EQ(journalOf(3), first);
  EXPECT_NE(journalOf(4), first);
}

// One store and journal handed to the checker.
struct CheckCase {
  const char* name;
  const char* journal;
  // Entries are planted by kind, because the checker looks at the kind too: Coin as the integer 5
  // passes where the string "5" is a fault.
  std::vector<std::pair<const char*, const char*>> strings;
  std::vector<std::pair<const char*, int>> ints;
  const char* fault;  // a fragment of the fault, or null when the check passes
};

// Each key may hold its last acknowledged value or one whose save was announced after that. With 5
// acknowledged and 9 only announced, both 5 and 9 pass; once 9 is acknowledged too, 5 means a lost
// save. An acknowledged reset makes "no entry" the expected state.
TEST(SaveCheck, FindsTornLostAndUnownedValues) {
  // The closing semicolon marks a line as complete: "ack Coin=9" without it acknowledges nothing.
  // The keys of a "finish" step must be all new or all old, and a mixture is reported as torn even
  // when each value would pass alone.
  const CheckCase cases[] = {
      {"fresh folder, empty journal", "", {}, {}, nullptr},
      {"acknowledged value held",
       "drill seed=1;\nsave Coin=5;\nack Coin=5;\n",
       {},
       {{"Coin", 5}},
       nullptr},
      {"a save committed before the kill kept its ack",
       "save Coin=5;\nack Coin=5;\nsave Coin=9;\n",
       {},
       {{"Coin", 9}},
       nullptr},
      {"a save not committed before the kill",
       "save Coin=5;\nack Coin=5;\nsave Coin=9;\n",
       {},
       {{"Coin", 5}},
       nullptr},
      {"an acknowledged save lost",
       "save Coin=5;\nack Coin=5;\nsave Coin=9;\nack Coin=9;\n",
       {},
       {{"Coin", 5}},
       "Coin holds \"5\" but \"9\" was acknowledged and nothing saved after it"},
      {"an acknowledged value gone",
       "save LevelId=2;\nack LevelId=2;\n",
       {},
       {},
       "LevelId holds nothing but \"2\" was acknowledged"},
      {"a value never saved",
       "save Coin=5;\nack Coin=5;\n",
       {},
       {{"Coin", 77}},
       "Coin holds \"77\", a value never saved under it (torn)"},
      {"a value of the wrong kind",
       "save Coin=5;\nack Coin=5;\n",
       {{"Coin", "5"}},
       {},
       "Coin holds \"5\" as a string entry"},
      {"a cut acknowledgement is no acknowledgement",
       "save Coin=5;\nack Coin=5;\nsave Coin=9;\nack Coin=9\n",
       {},
       {{"Coin", 5}},
       nullptr},
      {"an acknowledged reset",
       "save Coin=5;\nack Coin=5;\nsave reset;\nack reset;\n",
       {},
       {},
       nullptr},
      {"a value back after an acknowledged reset",
       "save Coin=5;\nack Coin=5;\nsave reset;\nack reset;\n",
       {},
       {{"Coin", 5}},
       "Coin holds \"5\" but nothing was acknowledged"},
      {"an item used before it is owned",
       "save CurSkin=5;\nack CurSkin=5;\nsave Skins=0|5;\n",
       {},
       {{"CurSkin", 5}},
       "CurSkin is 5, a skin that is not owned (Skins \"0\")"},
      {"bought, killed before it is used",
       "save Bricks=0|5;\nack Bricks=0|5;\nsave CurBrick=5;\n",
       {{"Bricks", "0|5"}},
       {},
       nullptr},
      {"an owned list that does not parse",
       "save Bricks=0|5|5;\nack Bricks=0|5|5;\n",
       {{"Bricks", "0|5|5"}},
       {},
       "Bricks holds \"0|5|5\", which is not a list of brick style ids"},
      {"a won level saved whole",
       "save finish LevelId=2 Coin=130 Score=7;\nack finish LevelId=2 Coin=130 Score=7;\n",
       {},
       {{"LevelId", 2}, {"Coin", 130}, {"Score", 7}},
       nullptr},
      {"a kill during a won level's save: all of it",
       "save Coin=5;\nack Coin=5;\nsave finish LevelId=2 Coin=130 Score=7;\n",
       {},
       {{"LevelId", 2}, {"Coin", 130}, {"Score", 7}},
       nullptr},
      {"a kill during a won level's save: none of it",
       "save Coin=5;\nack Coin=5;\nsave finish LevelId=2 Coin=130 Score=7;\n",
       {},
       {{"Coin", 5}},
       nullptr},
      {"the new level without its payout",
       "save Coin=5;\nack Coin=5;\nsave finish LevelId=2 Coin=130 Score=7;\n",
       {},
       {{"LevelId", 2}, {"Coin", 5}, {"Score", 7}},
       "a won level is saved in part (torn): the store holds LevelId=\"2\", Score=\"7\" but not "
       "Coin=\"130\""},
      {"a journal line that is no step",
       "save Coin=5;\nfly away;\n",
       {},
       {},
       "journal line 2 is not a drill step: \"fly away;\""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TempFolder folder;
    {
      // The inner block closes this store before the checker opens the same folder.
      std::unique_ptr<engine::PreferenceStore> store =
          engine::PreferenceStore::OpenInFolder(folder.path());
      for (const auto& [key, value] : c.strings) store->SetString(key, value);
      for (const auto& [key, value] : c.ints) store->SetInt(key, value);
    }
    std::istringstream journal(c.journal);
    std::ostringstream out, err;
    int code = CheckSaveDrill(folder.path(), journal, out, err);
    if (c.fault) {
      EXPECT_EQ(code, 1);
      // Only a fragment is compared, so the wording around the fault may change.
      EXPECT_NE(err.str().find(c.fault), std::string::npos) << err.str();
    } else {
      EXPECT_EQ(code, 0) << err.str();
      EXPECT_TRUE(out.str().starts_with("saves check: ok:")) << out.str();
    }
  }
}

TEST(SaveCheck, AStoreMovedAsideAsDamagedFails) {
  engine::TempFolder folder;
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the checker opens it. The journal is empty, which leaves opening the store as the only source
  // of a fault.
  std::ofstream(folder.path() / engine::PreferenceStore::kFileName) << "not a database at all";
  std::istringstream journal("");
  std::ostringstream out, err;
  EXPECT_EQ(CheckSaveDrill(folder.path(), journal, out, err), 1);
  EXPECT_NE(err.str().find("opening the store:"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("moved aside"), std::string::npos) << err.str();
}

using SaveDrillOnDisk = FreshSave;

// The drill on a store in a folder, as the game opens it, and the checker on what it left; then
// the journal as a kill right after a commit leaves it (no acknowledgement of the last save).
TEST_F(SaveDrillOnDisk, TheCheckAgreesWithAFinishedOrInterruptedJournal) {
  engine::ScopedLogCapture quiet;
  engine::TempFolder folder;
  std::ostringstream journal, err;
  engine::Prefs::Use(engine::PreferenceStore::OpenInFolder(folder.path()));
  ASSERT_EQ(RunSaveDrill(11, 120, journal, err), 0) << err.str();
  // Lets go of the store, so that the checker opens the folder with the drill's saves finished and
  // nobody else using it.
  engine::Prefs::Use(nullptr);

  std::istringstream whole(journal.str());
  std::ostringstream out, checkErr;
  EXPECT_EQ(CheckSaveDrill(folder.path(), whole, out, checkErr), 0) << checkErr.str();
  EXPECT_NE(out.str().find("committed unacknowledged 0"), std::string::npos) << out.str();

  std::string text = journal.str();
  // Cuts from the last "ack " to the end. A finished journal ends with an acknowledgement, so
  // exactly that line goes and its save stays announced.
  text.erase(text.rfind("ack "));
  std::istringstream unacknowledged(text);
  // The stream still holds the first report, whose "committed unacknowledged 0" would fail the
  // next check.
  out.str("");
  EXPECT_EQ(CheckSaveDrill(folder.path(), unacknowledged, out, checkErr), 0) << checkErr.str();
  // The count must no longer be 0, and the line after it makes sure the phrase is still printed,
  // so a missing count does not pass.
  EXPECT_EQ(out.str().find("committed unacknowledged 0"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("committed unacknowledged "), std::string::npos) << out.str();
}

// Runs brickrun with `args`, its standard output and error into files; the child's id.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& output, const fs::path& errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both files are truncated on each start, so they hold the output of one child only. The kill
  // test therefore copies every run into a journal of its own.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  std::string exe = BRICKRUN_EXE;
  argv.push_back(exe.data());
  // A copy, because argv needs pointers to writable characters. The pointers lead into exe and
  // words, so both must stay unchanged until posix_spawn returns.
  std::vector<std::string> words = args;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns an error number and may leave pid unspecified on failure, so it is set
  // back to -1 for the callers to test.
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  // Also reaps the child. The callers check the id first, because waitpid takes -1 to mean any
  // child.
  if (waitpid(pid, &status, 0) != pid) return -1;
  // Follows the shell's convention: a child ended by SIGKILL, signal 9, gives 137, which an
  // ordinary exit code of the drill would not be mistaken for.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as empty text.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real thing, a few times: the drill killed at a few moments on one folder, each kill
// followed by the checker on everything journalled so far.
TEST(SaveDrillKilled, EveryKillLeavesAStoreThatChecks) {
  engine::TempFolder work;
  // Data folder and journal are kept through all rounds: each drill goes on from the store the
  // last kill left, and the journal must hold every earlier run to explain its values.
  const fs::path data = work.path() / "data";
  const fs::path run = work.path() / "run.out";
  const fs::path journal = work.path() / "journal";
  const fs::path errors = work.path() / "errors";
  const fs::path report = work.path() / "check.out";
  long acknowledged = 0;
  // One wait per round. The first is so short that the drill may not have saved anything yet,
  // which must check as well; only the total of acknowledgements has to be above zero.
  const int waitsMs[] = {2, 40, 120, 250};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    pid_t drill =
        Spawn({"drill", "saves", "--seed", std::to_string(round + 1), "--data-dir", data.string()},
              run, errors);
    ASSERT_GT(drill, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(waitsMs[round]));
    ASSERT_EQ(kill(drill, SIGKILL), 0);
    // Proves that the kill ended the drill. Signalling a child that has exited but is not yet
    // waited for also succeeds, so the result of kill alone would not show it.
    ASSERT_EQ(ExitCode(drill), 128 + SIGKILL) << ReadText(errors);

    std::string lines = ReadText(run);
    // A kill can cut the last line short. Without this newline the next run's header would be
    // glued to it, as in "ack Coin=1drill seed=2;". The cut line still lacks its semicolon, so it
    // stays recognisable as incomplete.
    if (!lines.empty() && lines.back() != '\n') lines += '\n';
    // Appends, and closes the file at the end of the statement, so the checker process finds the
    // whole journal on disk.
    std::ofstream(journal, std::ios::app) << lines;
    for (const std::string& l : Lines(lines)) acknowledged += l.starts_with("ack ");

    pid_t check =
        Spawn({"drill", "check", journal.string(), "--data-dir", data.string()}, report, errors);
    ASSERT_GT(check, 0);
    // Must hold after every round, since the next drill builds on this store.
    ASSERT_EQ(ExitCode(check), 0) << ReadText(errors);
  }
  EXPECT_GT(acknowledged, 0) << "the later kills come after saves";
}

}  // namespace
}  // namespace brick
