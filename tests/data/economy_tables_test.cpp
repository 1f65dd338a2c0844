/*
 * Captures the economy tables that WriteEconomyTables prints and checks them as text, as JSON and
 * as numbers. TableLines feeds all three tests, one string per row. Row order matters as well as
 * content, because some rows are read by index: prices fill 0 to 299, multipliers 300 to 449,
 * payouts the rest.
 */
#include "data/economy_tables.h"

#include "data/economy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace brick {
namespace {

// Splitting with getline drops the newlines, and a final newline adds no empty entry, so the
// number of lines is the number of rows.
std::vector<std::string> TableLines() {
  std::ostringstream out;
  WriteEconomyTables(out);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(EconomyTables, WritesEveryRowOfTheThreeTablesAsJsonLines) {
  std::vector<std::string> lines = TableLines();
  std::map<std::string, int> rows;
  for (const std::string& line : lines) {
    nlohmann::json row = nlohmann::json::parse(line);  // throws on a malformed line
    rows[row.at("table").get<std::string>()]++;
  }
  EXPECT_EQ(rows["price"], 300);
  EXPECT_EQ(rows["multiplier"], 150);
  // 78 is 1 + 2 + ... + 12: one row per runFlower from 1 up to endFlower, for towers of 1 to 12
  // layers.
  EXPECT_EQ(rows["payout"], 120 * 78);
  EXPECT_EQ(lines.size(), 300u + 150u + 120u * 78u);
}

TEST(EconomyTables, RowsReadExactly) {
  std::vector<std::string> lines = TableLines();
  // Compares whole lines, so key order, spacing and number format are fixed too.
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_EQ(lines.front(), R"({"table":"price","level":1,"coins":120})");
  EXPECT_TRUE(has(R"({"table":"price","level":300,"coins":1324324})"));
  EXPECT_EQ(lines[300], R"({"table":"multiplier","balanceLevel":1,"value":1,"text":"1"})");
  EXPECT_TRUE(has(R"({"table":"multiplier","balanceLevel":11,"value":10.9,"text":"10.9"})"));
  EXPECT_TRUE(has(R"({"table":"multiplier","balanceLevel":71,"value":49.2,"text":"49.2"})"));
  EXPECT_EQ(
      lines[450],
      R"({"table":"payout","balanceLevel":1,"endFlower":1,"runFlower":1,"coins":100,"text":"1+1"})");
  EXPECT_TRUE(has(
      R"({"table":"payout","balanceLevel":71,"endFlower":6,"runFlower":6,"coins":2509,"text":"1+49.1"})"));
  EXPECT_EQ(
      lines.back(),
      R"({"table":"payout","balanceLevel":120,"endFlower":12,"runFlower":12,"coins":3000,"text":"1+59"})");
}

TEST(EconomyTables, MultiplierValuesReadBackToTheSameFloat) {
  for (const std::string& line : TableLines()) {
    nlohmann::json row = nlohmann::json::parse(line);
    if (row["table"] != "multiplier") continue;
    // Read the number's own characters, not a double that JSON parsing rounded.
    size_t at = line.find("\"value\":") + 8;
    // The number runs up to the comma before "text"; the 8 above is the length of "value": with
    // its quotes and colon.
    std::string value = line.substr(at, line.find(',', at) - at);
    float parsed = 0;
    auto res = std::from_chars(value.data(), value.data() + value.size(), parsed);
    ASSERT_EQ(res.ptr, value.data() + value.size()) << line;
    EXPECT_EQ(parsed, BalanceLevelFraction(row["balanceLevel"].get<int>())) << line;
  }
}

}  // namespace
}  // namespace brick
