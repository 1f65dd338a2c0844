/*
 * Checks how Util::ShortNum shortens integers, through one table of inputs and exact expected
 * texts.
 */
#include "ui/util.h"

#include <gtest/gtest.h>

#include <climits>

namespace brick {
namespace {

TEST(Util, ShortNumCutsDownToTenthsOfThousandsAndMillions) {
  struct Case {
    int num;
    const char* text;
  };
  // Tenths are cut, not rounded: 1999 gives "1.9K", and 999999 stays "999.9K" instead of becoming
  // "1M". A zero tenth is dropped, so 1099 gives "1K". Negative numbers stay whole, down to
  // INT_MIN, which has no positive int counterpart.
  const Case cases[] = {{0, "0"},
                        {-1500, "-1500"},
                        {INT_MIN, "-2147483648"},
                        {999, "999"},
                        {1000, "1K"},
                        {1050, "1K"},
                        {1099, "1K"},
                        {1100, "1.1K"},
                        {1999, "1.9K"},
                        {25000, "25K"},
                        {999999, "999.9K"},
                        {1000000, "1M"},
                        {1250000, "1.2M"},
                        {1999999, "1.9M"},
                        {25000000, "25M"},
                        {INT_MAX, "2147.4M"}};
  for (const Case& c : cases) EXPECT_EQ(Util::ShortNum(c.num), c.text) << c.num;
}

}  // namespace
}  // namespace brick
