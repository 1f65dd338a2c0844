/*
 * Writes floating-point numbers as text and reads them back, choosing at compile time between the
 * standard library and the c_library versions below. Those print into a string with snprintf,
 * which Copy then places in the caller's range. Reading cuts the input to what from_chars would
 * accept, lets strtod parse a copy, and carries the end position back to the caller's range.
 */
#include "platform/text/float_chars.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace engine {

#ifdef __EMSCRIPTEN__

std::to_chars_result FloatToChars(char* first, char* last, float v) {
  return c_library::FloatToChars(first, last, v);
}

std::to_chars_result FloatToChars(char* first, char* last, double v) {
  return c_library::FloatToChars(first, last, v);
}

std::to_chars_result FloatToCharsGeneral(char* first, char* last, float v, int precision) {
  return c_library::FloatToCharsGeneral(first, last, v, precision);
}

std::from_chars_result DoubleFromChars(const char* first, const char* last, double& v) {
  return c_library::DoubleFromChars(first, last, v);
}

#else

std::to_chars_result FloatToChars(char* first, char* last, float v) {
  return std::to_chars(first, last, v);
}

std::to_chars_result FloatToChars(char* first, char* last, double v) {
  return std::to_chars(first, last, v);
}

std::to_chars_result FloatToCharsGeneral(char* first, char* last, float v, int precision) {
  return std::to_chars(first, last, v, std::chars_format::general, precision);
}

std::from_chars_result DoubleFromChars(const char* first, const char* last, double& v) {
  return std::from_chars(first, last, v);
}

#endif

namespace c_library {
namespace {

std::to_chars_result Copy(char* first, char* last, const std::string& text) {
  // Text that does not fit leaves the range untouched; text that fits gets no terminating null, as
  // with to_chars.
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

std::string Printed(const char* format, int precision, double v) {
  // The longest text Shortest asks for is the fixed form of a tiny double, with more than 320
  // decimals; it fits.
  char buf[512];
  std::snprintf(buf, sizeof buf, format, precision, v);
  return buf;
}

template <class T>
T ReadBack(const std::string& text) {
  // Each type needs its own parser. "1e-01" read by strtof is exactly 0.1f, but read by strtod it
  // is a different number, and the search would go on to needless digits.
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

// Fewest significant digits that read back as `v`, then the shorter of the fixed and the
// exponent form with those digits (fixed on a tie).
template <class T>
std::string Shortest(T v) {
  // NaN equals nothing, itself included, so the read-back test below could not recognise it.
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  int digits = 1;
  std::string exponent = Printed("%.*e", 0, static_cast<double>(v));
  // max_digits10 (9 for float, 17 for double) is enough for every value to read back, so the loop
  // may stop there untested.
  while (digits < std::numeric_limits<T>::max_digits10 && ReadBack<T>(exponent) != v) {
    ++digits;
    exponent = Printed("%.*e", digits - 1, static_cast<double>(v));
  }
  int exp10 = std::atoi(exponent.c_str() + exponent.find('e') + 1);
  // 1234.5 is "1.2345e+03": 5 digits and exponent 3 leave 5 - 1 - 3 = 1 decimal, and "1234.5" wins
  // with 6 characters against 10. For 100000 the exponent form "1e+05" wins, 5 against 6.
  std::string fixed = Printed("%.*f", std::max(0, digits - 1 - exp10), static_cast<double>(v));
  return fixed.size() <= exponent.size() ? fixed : exponent;
}

// How much of [first, last) from_chars may read: after an optional '-', digits, a point, "inf"
// or "nan"; never blanks or '+' (0 is returned), and of "0x..." only the 0, where strtod would
// read hexadecimal.
size_t ReadableLength(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last) return 0;
  // "-0x1F" gives 2, so "-0" is read and the rest left.
  if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) return p + 1 - first;
  bool starts =
      *p == '.' || (*p >= '0' && *p <= '9') || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N';
  return starts ? last - first : 0;
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, float v) {
  return Copy(first, last, Shortest(v));
}

std::to_chars_result FloatToChars(char* first, char* last, double v) {
  return Copy(first, last, Shortest(v));
}

std::to_chars_result FloatToCharsGeneral(char* first, char* last, float v, int precision) {
  return Copy(first, last, Printed("%.*g", precision, static_cast<double>(v)));
}

std::from_chars_result DoubleFromChars(const char* first, const char* last, double& v) {
  std::string text(first, ReadableLength(first, last));  // strtod needs the end marked
  if (text.empty()) return {first, std::errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  double read = std::strtod(text.c_str(), &end);
  // The copy starts at `first`, so an offset in it is the same offset in the input.
  const char* stop = first + (end - text.c_str());
  if (stop == first) return {first, std::errc::invalid_argument};
  // strtod may also report ERANGE for subnormal results such as 1e-310, which are still usable;
  // only overflow to infinity and underflow to zero are refused.
  if (errno == ERANGE && (std::isinf(read) || read == 0.0)) {
    return {stop, std::errc::result_out_of_range};
  }
  v = read;
  return {stop, std::errc()};
}

}  // namespace c_library
}  // namespace engine
