/*
 * Looks a level up in a table of bands and evaluates that band's formula, for upgrade prices and
 * for the payout multiplier. The caller passes the multiplier on as F, and the payout in coins and
 * its text both take their bonus from TowerBonus, so they agree on it. Each step is stored in a
 * float of its own, which drops extra precision held within an expression; folding steps together
 * could move a result across a whole number before the floor.
 */
#include "data/economy.h"

#include "data/number_rules.h"
#include "data/number_text.h"
#include "platform/log/log.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace brick {
namespace {

// A band of upgrade levels [.., lastLevel]: n = level − offset, price = floor(base^n × amount).
struct PriceBand {
  int lastLevel;
  int offset;
  float base;
  float amount;
};

// Bands must stay in ascending order, and the INT_MAX row catches all higher levels. Level 12
// falls in the second row: n = 2, 1.17^2 × 619 is about 847.3, so the price is 847.
constexpr PriceBand kPriceBands[] = {
    {10, 0, 1.2f, 100.0f},      {20, 10, 1.17f, 619.0f},         {30, 20, 1.14f, 2976.0f},
    {40, 30, 1.11f, 11033.0f},  {50, 40, 1.08f, 31329.0f},       {60, 50, 1.05f, 67637.0f},
    {70, 60, 1.02f, 110174.0f}, {INT_MAX, 70, 1.01f, 134301.0f},
};

// A band of balance levels [.., lastLevel]: F = (level − offset) × step + start.
struct FractionBand {
  int lastLevel;
  int offset;
  float step;
  float start;
};

// Each start equals the value at the end of the band before (20 gives 10 × 0.9 + 10 = 19), so
// changing a step means changing the later starts too.
constexpr FractionBand kFractionBands[] = {
    {10, 0, 1.0f, 0.0f},   {20, 10, 0.9f, 10.0f}, {30, 20, 0.8f, 19.0f}, {40, 30, 0.7f, 27.0f},
    {50, 40, 0.6f, 34.0f}, {60, 50, 0.5f, 40.0f}, {70, 60, 0.4f, 45.0f}, {INT_MAX, 70, 0.2f, 49.0f},
};

// The first band whose lastLevel is not below the level wins, so level 10 is still in the first
// band, as are zero and negative levels.
template <class Band, size_t N>
const Band& BandOf(const Band (&bands)[N], int level) {
  for (const Band& band : bands) {
    if (level <= band.lastLevel) return band;
  }
  return bands[N - 1];
}

// F × runFlower ÷ endFlower in the game's order: divide first, then multiply.
float TowerBonus(float F, int endFlower, int runFlower, const char* caller) {
  // Keeps a zero layer count out of the division below.
  if (endFlower < 1) {
    engine::log::Error(caller, ": the finish tower has no layers (endFlower ", endFlower,
                       "); no bonus is paid");
    return 0.0f;
  }
  float share = F / static_cast<float>(endFlower);
  return share * static_cast<float>(runFlower);
}

}  // namespace

int LevelUpTakeCoin(int level) {
  const PriceBand& band = BandOf(kPriceBands, level);
  // Below band 1 the exponent goes negative; level − offset then cannot overflow.
  float n = static_cast<float>(static_cast<int64_t>(level) - band.offset);
  float p = std::pow(band.base, n);
  float price = p * band.amount;
  return FloorToInt(price);
}

float BalanceLevelFraction(int balanceLevel) {
  const FractionBand& band = BandOf(kFractionBands, balanceLevel);
  float steps = static_cast<float>(static_cast<int64_t>(balanceLevel) - band.offset);
  float rise = steps * band.step;
  return rise + band.start;
}

// With F = 10, endFlower 4 and runFlower 3 the bonus is 7.5, which pays 425.
int CalculateBalanceCoin(float F, int endFlower, int runFlower) {
  float bonus = TowerBonus(F, endFlower, runFlower, "CalculateBalanceCoin");
  float scaled = bonus * 50.0f;
  float coins = scaled + 50.0f;
  return FloorToInt(coins);
}

std::string CalculateBalanceFraction(float F, int endFlower, int runFlower) {
  float bonus = TowerBonus(F, endFlower, runFlower, "CalculateBalanceFraction");
  // Flooring the tenths cuts instead of rounding: 0.667 becomes 6.67, then 6, then 0.6.
  float tenths = bonus * 10.0f;
  float x = static_cast<float>(FloorToInt(tenths)) / 10.0f;
  return "1+" + NumberText(x);
}

}  // namespace brick
