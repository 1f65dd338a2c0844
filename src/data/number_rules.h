// The game's rounding rules from float to int.
//
// Prices, payouts, multiplier texts, layer labels and the level build's draws are single-precision
// formulas rounded once per operation (the build uses -ffp-contract=off, so a multiply and an add
// stay two roundings). Their results become 32-bit integers only through these two functions,
// which saturate instead of overflowing: values beyond the int32 range give INT32_MIN or
// INT32_MAX, and NaN gives 0.
#pragma once

namespace brick {

// Rounds toward negative infinity, then converts to a 32-bit integer.
int FloorToInt(float v);
// Rounds toward positive infinity, then converts to a 32-bit integer.
int CeilToInt(float v);

// `a` + `b` for saved counts and balances, held at the int32 limits instead of wrapping: a
// balance of 2147483647 coins that earns more stays 2147483647.
int SaturatedAdd(int a, int b);

}  // namespace brick
