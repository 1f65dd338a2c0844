// One scene look: the decoration template, the sky and the fog a level is dressed with.
//
// A plain record. The twenty looks of the game live in MainConst::LevelSceneConfigs; the level
// build picks one per level by index.
#pragma once

#include <glm/vec4.hpp>

#include <string_view>

namespace brick {

struct LevelSceneConfig {
  constexpr LevelSceneConfig(std::string_view pfbName, int skyBoxMatIndex, glm::vec4 groundColor,
                             glm::vec4 fogColor)
      : pfbName(pfbName),
        skyBoxMatIndex(skyBoxMatIndex),
        groundColor(groundColor),
        fogColor(fogColor) {}

  // Resource name of the decoration template, loaded at "Scene/" + pfbName.
  std::string_view pfbName;
  // Index into the game manager's sky materials.
  int skyBoxMatIndex = 0;
  // Ambient ground colour and fog colour: r, g, b, a (x, y, z, w) in 0..1.
  glm::vec4 groundColor{1.0f};
  glm::vec4 fogColor{1.0f};
  // Fog density, the same in every look.
  float fogDensity = 0.01f;
};

}  // namespace brick
