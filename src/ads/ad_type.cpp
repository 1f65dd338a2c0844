/*
 * Turns a placement into readable text for log lines, falling back to its number.
 */
#include "ads/ad_type.h"

namespace brick {

std::string AdTypeName(AdType type) {
  switch (type) {
    case AdType::FullScreen:
      return "FullScreen";
    case AdType::RewardDraw:
      return "RewardDraw";
    case AdType::RewardTreble:
      return "RewardTreble";
  }
  return std::to_string(static_cast<int32_t>(type));
}

}  // namespace brick
