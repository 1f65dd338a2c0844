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

TEST_F(PrefsCommand, SetGetListAndReset) {
  EXPECT_EQ(RunPrefs({"set", "Coin", "500"}).code, 0);
  EXPECT_EQ(RunPrefs({"set", "LevelId", "-3"}).code, 0);
  EXPECT_EQ(RunPrefs({"set", "Note", "hello world"}).code, 0);
  EXPECT_EQ(RunPrefs({"set", "Skins", "5"}).code, 0);  // always a string
  EXPECT_EQ(RunPrefs({"set", "Bricks", "0|7"}).code, 0);

  EXPECT_EQ(store().GetInt("Coin", 0), 500);
  EXPECT_EQ(store().GetInt("LevelId", 0), -3);
  EXPECT_EQ(store().GetString("Note", ""), "hello world");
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
            "Note\tstring\thello world\n"
            "Skins\tstring\t5\n");

  EXPECT_EQ(RunPrefs({"reset"}).code, 0);
  EXPECT_TRUE(store().List().empty());
  EXPECT_EQ(RunPrefs({"list"}).out, "");
}

TEST_F(PrefsCommand, ValueThatIsNotAPlainIntegerIsAString) {
  for (const char* value : {"+5", "5.0", " 5", "5x", "", "-"}) {
    ASSERT_EQ(RunPrefs({"set", "k", value}).code, 0) << value;
    EXPECT_EQ(store().Entry("k")->kind, engine::PrefKind::String) << value;
    EXPECT_EQ(store().GetString("k", "?"), value);
  }
  ASSERT_EQ(RunPrefs({"set", "k", "-2147483648"}).code, 0);
  EXPECT_EQ(store().GetInt("k", 0), -2147483647 - 1);
}

TEST_F(PrefsCommand, MissingKeyIsNotFound) {
  Result r = RunPrefs({"get", "Coin"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Coin"), std::string::npos);
}

TEST_F(PrefsCommand, BadUsageExplainsAndChangesNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"list", "extra"},
      {"get"},
      {"get", "a", "b"},
      {"set", "Coin"},
      {"set", "Coin", "1", "2"},
      {"set", "", "1"},
      {"set", "Coin", "2147483648"},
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
  EXPECT_EQ(save.size(), 17u);
  EXPECT_EQ(save.find_first_not_of("0123456789abcdef"), 16u);
  EXPECT_NE(save, empty);
  // The same entries written in another order, or overwritten on the way, hash alike.
  EXPECT_EQ(HashAfter({{"Skins", "0|4"}, {"Coin", "7"}, {"LevelId", "3"}, {"Coin", "500"}}), save);

  const std::vector<std::vector<std::pair<std::string, std::string>>> others = {
      {{"Coin", "501"}, {"LevelId", "3"}, {"Skins", "0|4"}},             // a value
      {{"Coin", "500"}, {"LevelId", "3"}},                               // an entry fewer
      {{"Coin", "500"}, {"LevelId", "3"}, {"Skins", "0|4"}, {"X", ""}},  // an empty one more
      {{"Coin5", "00"}, {"LevelId", "3"}, {"Skins", "0|4"}},             // where key ends
  };
  for (const auto& sets : others) EXPECT_NE(HashAfter(sets), save) << testing::PrintToString(sets);

  // The same text as a string entry instead of an integer one.
  HashAfter({{"Coin", "500"}, {"Skins", "0|4"}});
  store().SetString("LevelId", "3");
  EXPECT_NE(RunPrefs({"hash"}).out, save);
}

}  // namespace
}  // namespace brick
