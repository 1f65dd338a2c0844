// Numbers as the player reads them.
//
// A float is written in general format with at most seven significant digits, no trailing zeros
// and no trailing separator, always with a point ("1.5", "10.9", "2147.4", "1"); very large or
// small values switch to exponent form ("1e+07"). Negative zero is written "0". The text does not
// depend on the process's locale. An integer is plain decimal.
#pragma once

#include <string>

namespace brick {

std::string NumberText(float v);
std::string IntText(int v);

}  // namespace brick
