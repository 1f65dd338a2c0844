// The level build's pure arithmetic: which template and scene look a level gets, which finish
// layer a height has reached, and the multiplier labels of the finish layers.
//
// The draws come from the level's LevelRandom, in the build's order: one draw for the template
// when it is drawn, then one for the scene look. Floats are single precision, one rounding per
// operation, as the economy's rules say.
#pragma once

#include "game/level_random.h"

#include <glm/vec3.hpp>

#include <span>
#include <string>

namespace brick {

// The template a level is built from.
struct TemplateChoice {
  bool useTestLevel = false;  // the game manager's test template, not a numbered one
  int number = 0;             // the numbered template "Level/" + number, when not a test level
};

// Level 1 gets template 0, levels 2 to levelCount + 1 get template level − 1, and every later
// level draws one: ceil((k ÷ 999) × (levelCount − 1)) + 1 with k = draw mod 1000, so 1 to
// levelCount. With `testLevel` set the test template is used and nothing is drawn. A level below 1
// or a levelCount below 1 is logged and gets template 0 without a draw.
TemplateChoice ChooseTemplate(int level, int levelCount, bool testLevel, LevelRandom& random);

// The row of MainConst::LevelSceneConfigs for the level: ceil((k ÷ 999) × 19) with k = the next
// draw mod 1000. Row 0 only when k = 0.
int ChooseSceneLook(LevelRandom& random);

// Index (from 0) of the finish layer that `position` has reached, from its height only: the top
// layer once above its standing point − 0.2, else layer i when at least its standing point − 0.2
// and below the next standing point. −1 below every layer, logged as
// "Game Calculate End Layer Error! POS:" + the position; −1 (logged) for a tower without layers.
int CalculateEndLayer(const glm::vec3& position, std::span<const glm::vec3> endPositions);

// The two labels of a finish layer: its own multiplier and that of the layer below.
struct LayerLabels {
  std::string curLayer;   // "X" + floor(((F × layer) ÷ layerCount) × 10) × 0.1
  std::string lastLayer;  // the same for layer − 1
};

// Labels of layer `layer` (from 1) of a tower of `layerCount` layers with payout multiplier F.
// With F = 1 and 5 layers, layer 1 reads X0.2 / X0 and layer 5 X1 / X0.8. A tower without layers
// is logged and reads X0 / X0.
LayerLabels LayerLabelTexts(float F, int layer, int layerCount);

}  // namespace brick
