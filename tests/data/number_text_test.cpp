/*
 * Checks how numbers become text and how floats become ints. The text cases cover rounding and the
 * switch to an exponent; the conversion cases cover both signs, the int limits, infinities and
 * NaN.
 */
#include "data/number_text.h"

#include "data/number_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace brick {
namespace {

TEST(NumberText, GeneralFormatWithSevenSignificantDigits) {
  struct Case {
    float v;
    const char* text;
  };
  // Seven digits hide float noise, so 0.1f * 3.0f reads 0.3. 1234567 just fits, while 12345678
  // needs eight digits and turns to an exponent. Negative zero loses its sign.
  const Case cases[] = {{1.0f, "1"},
                        {1.5f, "1.5"},
                        {10.9f, "10.9"},
                        {10.8999996f, "10.9"},
                        {2147.4f, "2147.4"},
                        {0.6f, "0.6"},
                        {0.1f * 3.0f, "0.3"},
                        {49.2f, "49.2"},
                        {-1.5f, "-1.5"},
                        {0.0f, "0"},
                        {-0.0f, "0"},
                        {1234567.0f, "1234567"},
                        {12345678.0f, "1.234568e+07"},
                        {0.0001f, "0.0001"},
                        {100.0f, "100"}};
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.v), c.text) << c.text;
}

TEST(NumberText, IntegersArePlainDecimal) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-1500), "-1500");
  // INT_MIN has no positive counterpart in an int, so code that negates first would fail here.
  EXPECT_EQ(IntText(INT_MIN), "-2147483648");
}

TEST(NumberRules, FloorAndCeilSaturateAtTheInt32Range) {
  struct Case {
    float v;
    int floor, ceil;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Casting an out-of-range float or NaN to int is undefined in C++, so the limits must be handled
  // before the cast. 2^31 is one past INT_MAX and saturates, while -2^31 is exactly INT_MIN. NaN
  // gives 0.
  const Case cases[] = {{2.5f, 2, 3},
                        {-2.5f, -3, -2},
                        {-0.0f, 0, 0},
                        {7.0f, 7, 7},
                        {2147483520.0f, 2147483520, 2147483520},  // the last float below 2^31
                        {2147483648.0f, INT_MAX, INT_MAX},
                        {-2147483648.0f, INT_MIN, INT_MIN},
                        {-3e9f, INT_MIN, INT_MIN},
                        {inf, INT_MAX, INT_MAX},
                        {-inf, INT_MIN, INT_MIN},
                        {std::nanf(""), 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(FloorToInt(c.v), c.floor) << c.v;
    EXPECT_EQ(CeilToInt(c.v), c.ceil) << c.v;
  }
}

}  // namespace
}  // namespace brick
