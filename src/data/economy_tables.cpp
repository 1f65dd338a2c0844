/*
 * Writes the economy's results as text, one JSON object per line: prices, then multipliers, then
 * payouts. The numbers come from calling the economy functions themselves, so a changed formula or
 * band shows up in the output.
 */
#include "data/economy_tables.h"

#include "data/economy.h"
#include "data/number_text.h"
#include "platform/log/log.h"

namespace brick {
namespace {

// The multiplier and payout ranges run past level 71, so every band is covered.
constexpr int kPriceLevels = 300;
constexpr int kMultiplierLevels = 150;
constexpr int kPayoutLevels = 120;
constexpr int kPayoutTowerHeights = 12;

// The texts hold only digits, signs, '.', '+' and 'e', so they need no JSON escaping.
void WritePrices(std::ostream& out) {
  for (int level = 1; level <= kPriceLevels; ++level) {
    out << R"({"table":"price","level":)" << level << R"(,"coins":)" << LevelUpTakeCoin(level)
        << "}\n";
  }
}

// The same float is written twice, through FloatText and through NumberText.
void WriteMultipliers(std::ostream& out) {
  for (int b = 1; b <= kMultiplierLevels; ++b) {
    float f = BalanceLevelFraction(b);
    out << R"({"table":"multiplier","balanceLevel":)" << b << R"(,"value":)" << engine::FloatText(f)
        << R"(,"text":")" << NumberText(f) << "\"}\n";
  }
}

void WritePayouts(std::ostream& out) {
  for (int b = 1; b <= kPayoutLevels; ++b) {
    float f = BalanceLevelFraction(b);
    for (int n = 1; n <= kPayoutTowerHeights; ++n) {
      // No more layers are reached than the tower has, giving 1 + 2 + … + 12 = 78 rows per balance
      // level.
      for (int l = 1; l <= n; ++l) {
        out << R"({"table":"payout","balanceLevel":)" << b << R"(,"endFlower":)" << n
            << R"(,"runFlower":)" << l << R"(,"coins":)" << CalculateBalanceCoin(f, n, l)
            << R"(,"text":")" << CalculateBalanceFraction(f, n, l) << "\"}\n";
      }
    }
  }
}

}  // namespace

void WriteEconomyTables(std::ostream& out) {
  WritePrices(out);
  WriteMultipliers(out);
  WritePayouts(out);
}

}  // namespace brick
