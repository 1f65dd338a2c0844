// The game's advertisement placements.
#pragma once

#include <cstdint>
#include <string>

namespace brick {

enum class AdType : int32_t {
  FullScreen = 0,    // interstitial after about 45 % of the result screen's confirms
  RewardDraw = 1,    // rewarded: the store's advertisement-paid lucky draw
  RewardTreble = 2,  // rewarded: the result screen's tripled payout or resumed run
};

// The enumerator's name ("RewardTreble"); a value outside the enumeration gives its number.
std::string AdTypeName(AdType type);

}  // namespace brick
