/*
 * Runs the prefs command in-process and checks its exit code, its output and error text, and what
 * it leaves in the store. RunPrefs wraps each call, and the fixture's store() looks at the same
 * store the command works on, so a test can write on one side and read on the other. Exit code 0
 * means done, 1 that the key has no entry, and 2 that the arguments or the value were refused.
 * HashAfter builds a saved state from nothing and returns its hash, for comparing states with each
 * other.
 */
#include "data/prefs_command.h"

#include "data/fresh_save.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace brick {
namespace {

struct Result {
  int code;
  std::string out, err;
};

Result RunPrefs(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = RunPrefsCommand(args, out, err);
  return {code, out.str(), err.str()};
}

using PrefsCommand = FreshSave;

// The key decides the kind of the entry, not the look of the value: "500" becomes an integer under
// Coin, while "5" stays text under Skins. The listing comes out sorted by key, whatever the order
// of the writes.
TEST_F(PrefsCommand, SetGetListAndReset) {
  EXPECT_EQ(RunPrefs({"set", "Coin", "500"}).code, 0);
  EXPECT_EQ(RunPrefs({"set", "LevelId", "-3"}).code, 0);
  EXPECT_EQ(RunPrefs({"set", "SettingAudio", "0"}).code, 0);
  EXPECT_EQ(RunPrefs({"set", "Skins", "5"}).code, 0);  // always a string
  EXPECT_EQ(RunPrefs({"set", "Bricks", "0|7"}).code, 0);

  EXPECT_EQ(store().GetInt("Coin", 0), 500);
  EXPECT_EQ(store().GetInt("LevelId", 0), -3);
  EXPECT_EQ(store().GetInt("SettingAudio", 9), 0);
  EXPECT_EQ(store().GetString("Skins", ""), "5");
  EXPECT_EQ(store().GetString("Bricks", ""), "0|7");

  Result get = RunPrefs({"get", "Coin"});
  EXPECT_EQ(get.code, 0);
  EXPECT_EQ(get.out, "500\n");
  EXPECT_EQ(RunPrefs({"get", "Skins"}).out, "5\n");

  Result list = RunPrefs({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out,
            "Bricks\tstring\t0|7\n"
            "Coin\tint\t500\n"
            "LevelId\tint\t-3\n"
            "SettingAudio\tint\t0\n"
            "Skins\tstring\t5\n");

  EXPECT_EQ(RunPrefs({"reset"}).code, 0);
  EXPECT_TRUE(store().List().empty());
  EXPECT_EQ(RunPrefs({"list"}).out, "");
}

// A value must match its key's kind completely. Numbers are held to the int range: 2147483648 is
// one too many, while -2147483648 is accepted. An id list with an empty piece is refused here,
// although the game's own reader would skip that piece.
TEST_F(PrefsCommand, SetTakesOnlyASavedKeyWithAValueOfItsKind) {
  struct Case {
    const char* key;
    const char* value;
    const char* says;  // in the error line
  };
  const Case refused[] = {
      {"Coin", "12abc", "\"Coin\" holds integer"},  // once wiped the coins at the next start
      {"Coin", "+5", "integer"},
      {"Coin", "5.0", "integer"},
      {"Coin", " 5", "integer"},
      {"Coin", "", "integer"},
      {"Coin", "-", "integer"},
      {"Coin", "2147483648", "integer"},
      {"SettingAudio", "2", "flag"},
      {"Skins", "0||5", "id list"},
      {"Bricks", "x", "id list"},
      {"Note", "1", "saves nothing under \"Note\""},
      {"coin", "1", "saves nothing under"},  // keys compare exactly
      {"", "1", "saves nothing under"},
  };
  // A known entry is in place first, so a refused set that overwrote Coin or added a key would
  // show in the two checks after the loop.
  store().SetInt("Coin", 7);
  for (const Case& c : refused) {
    Result r = RunPrefs({"set", c.key, c.value});
    EXPECT_EQ(r.code, 2) << c.key << "=" << c.value;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(store().List().size(), 1u);
  EXPECT_EQ(store().GetInt("Coin", 0), 7);

  ASSERT_EQ(RunPrefs({"set", "Coin", "-2147483648"}).code, 0);
  // Written as a subtraction because 2147483648 does not fit an int, so the negated literal would
  // have a wider type.
  EXPECT_EQ(store().GetInt("Coin", 0), -2147483647 - 1);
  Result keys = RunPrefs({"keys"});
  EXPECT_EQ(keys.code, 0);
  EXPECT_NE(keys.out.find("Skins\tid list"), std::string::npos);
  EXPECT_NE(keys.out.find("SettingVibrate\tflag"), std::string::npos);
}

TEST_F(PrefsCommand, MissingKeyIsNotFound) {
  Result r = RunPrefs({"get", "Coin"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Coin"), std::string::npos);
}

TEST_F(PrefsCommand, BadUsageExplainsAndChangesNothing) {
  // Every command takes an exact number of arguments, so one too many is refused as well: "reset
  // now" must not reset.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"list", "extra"},
      {"get"},
      {"get", "a", "b"},
      {"set", "Coin"},
      {"set", "Coin", "1", "2"},
      {"keys", "Coin"},
      {"reset", "now"},
      {"hash", "Coin"},
  };
  for (const auto& args : cases) {
    Result r = RunPrefs(args);
    EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(store().List().empty());
}

// The hash of the store after `sets` (key, value pairs) on a fresh store.
std::string HashAfter(const std::vector<std::pair<std::string, std::string>>& sets) {
  // Starts from an empty store but leaves the new entries in place afterwards. The last checks of
  // the hash test rely on that: they add one raw entry and hash again.
  engine::Prefs::Current().DeleteAll();
  for (const auto& [key, value] : sets) RunPrefs({"set", key, value});
  Result r = RunPrefs({"hash"});
  EXPECT_EQ(r.code, 0) << r.err;
  return r.out;
}

TEST_F(PrefsCommand, HashTellsSavedStatesApartWhateverTheOrderOfTheirWrites) {
  const std::string empty = HashAfter({});
  // The 64-bit FNV-1a offset basis: nothing was hashed.
  EXPECT_EQ(empty, "cbf29ce484222325\n");

  const std::string save = HashAfter({{"Coin", "500"}, {"LevelId", "3"}, {"Skins", "0|4"}});
  // Sixteen lowercase hex digits and a newline. The first character that is not a digit must
  // therefore be at index 16.
  EXPECT_EQ(save.size(), 17u);
  EXPECT_EQ(save.find_first_not_of("0123456789abcdef"), 16u);
  EXPECT_NE(save, empty);
  // The same entries written in another order, or overwritten on the way, hash alike.
  EXPECT_EQ(HashAfter({{"Skins", "0|4"}, {"Coin", "7"}, {"LevelId", "3"}, {"Coin", "500"}}), save);

  const std::vector<std::vector<std::pair<std::string, std::string>>> others = {
      {{"Coin", "501"}, {"LevelId", "3"}, {"Skins", "0|4"}},                  // a value
      {{"Coin", "500"}, {"LevelId", "3"}},                                    // an entry fewer
      {{"Coin", "500"}, {"LevelId", "3"}, {"Skins", "0|4"}, {"Score", "0"}},  // one more
  };
  for (const auto& sets : others) EXPECT_NE(HashAfter(sets), save) << testing::PrintToString(sets);

  // Where a key ends and its value starts (keys the game does not save, written directly).
  HashAfter({{"LevelId", "3"}, {"Skins", "0|4"}});
  // Key and value run together read "Coin500" both for Coin=500 and for Coin5=00, so a hash
  // without a boundary between them would not tell these states apart.
  store().SetString("Coin5", "00");
  EXPECT_NE(RunPrefs({"hash"}).out, save);

  // The same text as a string entry instead of an integer one.
  HashAfter({{"Coin", "500"}, {"Skins", "0|4"}});
  // Written directly, since the set command would store LevelId as an integer.
  store().SetString("LevelId", "3");
  EXPECT_NE(RunPrefs({"hash"}).out, save);
}

}  // namespace
}  // namespace brick
