// The web build writes and reads numbers with the C library; these hold its results to the
// standard library's, which the desktop build uses, so both builds show and save the same text.
#include "platform/text/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace engine {
namespace {

// Reference text: without a format, to_chars writes the shortest digits that read back to the same
// value. It adds no terminating null, so the string must end at the returned ptr.
template <class T>
std::string Std(T v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// T has to stay the caller's type, because the shortest text depends on it: 0.1f is "0.1" as a
// float, but widened to double it would need "0.10000000149011612".
template <class T>
std::string CLibrary(T v) {
  char buf[64];
  return std::string(buf, c_library::FloatToChars(buf, buf + sizeof buf, v).ptr);
}

// Precision counts significant digits here, not decimals. With 7, the eight digits of 16777216 no
// longer fit and the text becomes 1.677722e+07.
std::string StdGeneral(float v, int precision) {
  char buf[64];
  return std::string(
      buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision).ptr);
}

std::string CLibraryGeneral(float v, int precision) {
  char buf[64];
  return std::string(buf, c_library::FloatToCharsGeneral(buf, buf + sizeof buf, v, precision).ptr);
}

// Both zeros, the largest finite float, the smallest normal and subnormal ones and the infinities
// are listed by hand, since random bits would rarely hit them.
constexpr float kEdgeFloats[] = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.5f,
                                 0.1f,
                                 1e7f,
                                 1e-4f,
                                 123456.0f,
                                 1234567.0f,
                                 16777216.0f,
                                 2147.4f,
                                 10.9f,
                                 3.4028235e38f,
                                 1.1754944e-38f,
                                 1e-45f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 0.3f,
                                 2.5e-5f};

TEST(FloatChars, CLibraryWritesFloatsAsTheStandardLibrary) {
  for (float v : kEdgeFloats) {
    EXPECT_EQ(CLibrary(v), Std(v)) << "shortest of " << Std(v);
    EXPECT_EQ(CLibraryGeneral(v, 7), StdGeneral(v, 7)) << "general of " << Std(v);
  }
  // Every bit pattern is a float: a spread of them covers the exponents and the rounding cases.
  std::mt19937 rng(7);
  // The fixed seed gives the same patterns on each run, so a failing one can be reproduced from
  // the bits in its message. ASSERT stops at the first mismatch rather than reporting thousands.
  for (int i = 0; i < 100000; ++i) {
    auto v = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (v != v) continue;  // nan's text carries no payload in either
    ASSERT_EQ(CLibrary(v), Std(v)) << "bits " << std::bit_cast<uint32_t>(v);
    ASSERT_EQ(CLibraryGeneral(v, 7), StdGeneral(v, 7)) << "bits " << std::bit_cast<uint32_t>(v);
  }
}

TEST(FloatChars, CLibraryWritesDoublesAsTheStandardLibrary) {
  for (double v : {0.0, 0.1, 1e300, 5e-324, 13.65, 18.883, 24.4, 1.0 / 3.0}) {
    EXPECT_EQ(CLibrary(v), Std(v));
  }
  // The 64-bit engine fills sign, exponent and mantissa of a double with one draw.
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    auto v = std::bit_cast<double>(static_cast<uint64_t>(rng()));
    if (v != v) continue;
    ASSERT_EQ(CLibrary(v), Std(v)) << "bits " << std::bit_cast<uint64_t>(v);
  }
}

TEST(FloatChars, CLibraryReadsAsTheStandardLibrary) {
  // Many of these are texts on which strtod and from_chars differ: strtod skips the leading space,
  // accepts "+1" and reads "0x10" as 16, while from_chars rejects the first two and stops after
  // the "0" of the third.
  const char* texts[] = {"60",    "29.97",  "1e2",    "-0.5",   ".5",          "5.",
                         "1e400", "-1e400", "1e-400", "inf",    "-nan",        "+1",
                         " 1",    "0x10",   "",       "-",      "abc",         "12abc",
                         "1e",    "1e+",    "007",    "3.4e38", "2147483648.9"};
  for (std::string text : texts) {
    double stdValue = -7.0, cValue = -7.0;
    auto stdResult = std::from_chars(text.data(), text.data() + text.size(), stdValue);
    auto cResult = c_library::DoubleFromChars(text.data(), text.data() + text.size(), cValue);
    EXPECT_EQ(cResult.ec, stdResult.ec) << '"' << text << '"';
    // Offsets show how much was consumed: 2 for "12abc", and 1 for "1e+", whose unfinished
    // exponent is left unread.
    EXPECT_EQ(cResult.ptr - text.data(), stdResult.ptr - text.data()) << '"' << text << '"';
    // A value is compared only after a successful read, and nan is left out because it never
    // equals itself. For "1e400" just the error and the offset count.
    if (stdResult.ec == std::errc() && stdValue == stdValue) {
      EXPECT_EQ(cValue, stdValue) << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace engine
