#include "platform/process/process_age.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ProcessAge, ReadsTheStartTimeFieldPastAnyCommandName) {
  // Fields 3 to 21 stand in as 3..21, so a wrong field index shows as a wrong number.
  std::string tail;
  for (int field = 3; field <= 21; ++field) tail += " " + std::to_string(field);
  tail += " 987654 4096 77";
  struct Case {
    std::string line;
    std::optional<long long> ticks;
  };
  const Case cases[] = {
      {"1234 (brickrun)" + tail, 987654},
      {"1234 (a b) c)" + tail, 987654},  // a name with spaces and a ')' of its own
      {"1234 ()" + tail, 987654},
      {"1234 (brickrun) 3 4 5", std::nullopt},  // cut short before the start time
      {"1234 brickrun" + tail, std::nullopt},   // no name in parentheses
      {"1234 (brickrun)" + std::string(tail).replace(tail.find("987654"), 6, "x"), std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::StartTicksFromStat(c.line), c.ticks) << c.line;
}

TEST(ProcessAge, ThisProcessStartedBeforeNowAndNotLongAgo) {
  std::optional<double> first = engine::SecondsSinceProcessStart();
  ASSERT_TRUE(first.has_value());
  EXPECT_GT(*first, 0.0);
  // The test run is far younger than a day; a wrong field or unit lands far from this.
  EXPECT_LT(*first, 86400.0);
  std::optional<double> second = engine::SecondsSinceProcessStart();
  ASSERT_TRUE(second.has_value());
  EXPECT_GE(*second, *first);
}

}  // namespace
