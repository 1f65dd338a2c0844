// Small text helpers of the screens.
#pragma once

#include <string>

namespace brick {

class Util {
 public:
  // The short text of a coin amount or price: plain below 1000 (negatives included), then
  // tenths of a thousand with "K" up to 999999, then tenths of a million with "M". Cut down,
  // never rounded up: 1999 → "1.9K", 1250000 → "1.2M", INT32_MAX → "2147.4M".
  static std::string ShortNum(int num);
};

}  // namespace brick
