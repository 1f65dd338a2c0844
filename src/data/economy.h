// The economy's formulas: upgrade prices, the payout multiplier, a won level's coins and the
// multiplier text of the result screen.
//
// Pure functions; the game manager forwards to them with the saved levels and the level in play.
// Every step is single precision, rounded once per operation in the order written, and results
// become integers through FloorToInt (so they saturate instead of overflowing).
#pragma once

#include <string>

namespace brick {

// Coins charged to raise an upgrade (coin or balance) from `level` to `level` + 1:
// floor(b^n × A) with the band's base b, exponent n and amount A. Level 1 costs 120, level 2 144.
// From level 1043 on the price passes the int32 range and stays at INT32_MAX.
int LevelUpTakeCoin(int level);

// The payout multiplier F of a balance level: the level itself up to 10, then rising by 0.9, 0.8,
// 0.7, 0.6, 0.5, 0.4 per level in bands of ten and by 0.2 from level 71 on (11 → 10.9, 71 → 49.2).
float BalanceLevelFraction(int balanceLevel);

// Coins for a won level: floor(((F ÷ endFlower) × runFlower) × 50 + 50). A tower without layers
// (endFlower below 1) is logged and pays the base 50.
int CalculateBalanceCoin(float F, int endFlower, int runFlower);

// "1+" and the bonus of CalculateBalanceCoin cut down to a tenth: floor(((F ÷ endFlower) ×
// runFlower) × 10) ÷ 10 as number text ("1+0.6", "1+49.1"). A tower without layers is logged and
// reads "1+0".
std::string CalculateBalanceFraction(float F, int endFlower, int runFlower);

}  // namespace brick
