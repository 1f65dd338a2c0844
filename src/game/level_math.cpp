/*
 * Turns level numbers, heights and a payout multiplier into template and look numbers, layer
 * indexes and label texts. Both choosers draw through DrawUpTo and advance the caller's generator,
 * so the order of calls affects the results. Bad input is logged and answered with a fallback
 * value.
 */
#include "game/level_math.h"

#include "data/main_const.h"
#include "data/number_rules.h"
#include "data/number_text.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cstdint>

namespace brick {
namespace {

// How far below a standing point a runner already counts as on that layer.
constexpr float kLayerReach = 0.2f;

// ceil((k ÷ 999) × top) with k = the next draw mod 1000: 0 to top, 0 only when k = 0.
int DrawUpTo(LevelRandom& random, int top) {
  // Next is never negative, so k stays within 0 to 999.
  int k = random.Next() % 1000;
  float share = static_cast<float>(k) / 999.0f;
  float p = share * static_cast<float>(top);
  return CeilToInt(p);
}

std::string LayerLabel(float F, int64_t layer, float layerCount) {
  float reached = F * static_cast<float>(layer);
  float share = reached / layerCount;
  float tenths = share * 10.0f;
  // Flooring drops extra decimals: F = 1, layer 1 of 3 gives 3.33, then 3, then about 0.3.
  float value = static_cast<float>(FloorToInt(tenths)) * 0.1f;
  return "X" + NumberText(value);
}

}  // namespace

TemplateChoice ChooseTemplate(int level, int levelCount, bool testLevel, LevelRandom& random) {
  if (testLevel) return {true, 0};
  if (level < 1 || levelCount < 1) {
    engine::log::Error("ChooseTemplate: level ", level, " with levelCount ", levelCount,
                       " has no template; using template 0");
    return {false, 0};
  }
  if (level == 1) return {false, 0};
  if (level - 1 <= levelCount) return {false, level - 1};
  // With levelCount 5 and k = 500, 2.002 rounds up to 3 and gives template 4. The 64-bit sum
  // cannot overflow, and the min below caps float rounding at levelCount.
  int64_t drawn = static_cast<int64_t>(DrawUpTo(random, levelCount - 1)) + 1;
  return {false, static_cast<int>(std::min<int64_t>(drawn, levelCount))};
}

int ChooseSceneLook(LevelRandom& random) {
  return DrawUpTo(random, MainConst::LevelSceneCount - 1);
}

int CalculateEndLayer(const glm::vec3& position, std::span<const glm::vec3> endPositions) {
  if (endPositions.empty()) {
    engine::log::Error("Game Calculate End Layer Error! The tower has no layers. POS:", position);
    return -1;
  }
  const float y = position.y;
  const int top = static_cast<int>(endPositions.size()) - 1;
  if (y > endPositions[top].y - kLayerReach) return top;
  // Searching downward lets the higher layer win where ranges overlap: with standing points 0, 1
  // and 2, height 0.9 gives layer 1, not 0.
  for (int i = top - 1; i >= 0; --i) {
    if (y >= endPositions[i].y - kLayerReach && y < endPositions[i + 1].y) return i;
  }
  engine::log::Error("Game Calculate End Layer Error! POS:", position);
  return -1;
}

LayerLabels LayerLabelTexts(float F, int layer, int layerCount) {
  if (layerCount < 1) {
    engine::log::Error("LayerLabelTexts: the finish tower has no layers (layerCount ", layerCount,
                       ")");
    return {"X0", "X0"};
  }
  const float n = static_cast<float>(layerCount);
  return {LayerLabel(F, layer, n), LayerLabel(F, static_cast<int64_t>(layer) - 1, n)};
}

}  // namespace brick
