#include "data/prefs_command.h"

#include "data/fresh_save.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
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
  };
  for (const auto& args : cases) {
    Result r = RunPrefs(args);
    EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(store().List().empty());
}

}  // namespace
}  // namespace brick
