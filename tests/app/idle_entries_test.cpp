#include "app/idle_entries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brick::app {
namespace {

struct Entry {
  uint64_t lastUsed = 0;
  std::string name;
};

// At frame 10 with 3 idle frames allowed, an entry last used at 7 stays and one used at 6 goes;
// only what goes is released.
TEST(IdleEntries, ForgetsAndReleasesOnlyWhatWentUnusedTooLong) {
  std::map<int, Entry> entries{
      {1, {6, "six"}}, {2, {7, "seven"}}, {3, {10, "ten"}}, {4, {0, "zero"}}};
  std::vector<std::string> released;
  ForgetIdle(entries, 10, 3, [&](Entry& e) { released.push_back(e.name); });
  EXPECT_EQ(released, (std::vector<std::string>{"six", "zero"}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.at(2).name, "seven");
  EXPECT_EQ(entries.at(3).name, "ten");
}

}  // namespace
}  // namespace brick::app
