// Floating-point numbers to and from text, exactly as std::to_chars and std::from_chars write
// and read them (C locale, no leading blanks or '+', no hexadecimal). The web build's standard
// library lacks their floating-point forms; there the same results come from the C library.
#pragma once

#include <charconv>

namespace engine {

// The shortest text that reads back as `v`, fixed or exponent form, whichever is shorter.
std::to_chars_result FloatToChars(char* first, char* last, float v);
std::to_chars_result FloatToChars(char* first, char* last, double v);
// `v` in general form with `precision` significant digits, as printf's "%.<precision>g".
std::to_chars_result FloatToCharsGeneral(char* first, char* last, float v, int precision);
// Reads a decimal number; on result_out_of_range `v` is left as it was.
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& v);

// The same, written with the C library's printf and strtod: what the functions above use in the
// web build. Built everywhere, so the desktop's tests hold them to the standard library's results.
namespace c_library {
std::to_chars_result FloatToChars(char* first, char* last, float v);
std::to_chars_result FloatToChars(char* first, char* last, double v);
std::to_chars_result FloatToCharsGeneral(char* first, char* last, float v, int precision);
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& v);
}  // namespace c_library

}  // namespace engine
