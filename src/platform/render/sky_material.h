// The sky behind everything, as data: a vertical gradient from the bottom colour through the
// horizon colour to the top colour, optionally with stars and a sun disc. The front end draws it
// on a sphere around the camera, so it never moves with the camera's position, only its turn.
//
// Sky materials are immutable once made and shared; a scene shows one through
// RenderSettings::SetSkyMaterial.
#pragma once

#include "platform/resources/resources.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

class SkyMaterial {
 public:
  // Resource name, for logs ("Sky/sky3").
  std::string name;
  // Colours straight up, at the horizon and straight down; RGBA in 0..1.
  glm::vec4 topColor{0.25f, 0.45f, 0.85f, 1.0f};
  glm::vec4 horizonColor{0.75f, 0.85f, 0.95f, 1.0f};
  glm::vec4 bottomColor{0.35f, 0.35f, 0.4f, 1.0f};
  // How fast the colour leaves the horizon: the blend weight is |height|^(1 / sharpness), where
  // height is the sine of the view direction's elevation. 1 is a plain linear blend; above 1
  // keeps the horizon colour thinner. Above 0.
  float horizonSharpness = 1.0f;
  // Share of the upper sky covered by stars, 0 (none) to 1.
  float starDensity = 0.0f;
  glm::vec4 starColor{1.0f};
  bool sun = false;
  // Unit vector from the viewer towards the sun, in world space.
  glm::vec3 sunDirection{0.0f, 0.7071068f, 0.7071068f};
  glm::vec4 sunColor{1.0f, 0.95f, 0.8f, 1.0f};
  // Angular diameter of the sun disc in degrees, above 0.
  float sunSize = 4.0f;

  // Reads a sky file; every field is optional and keeps the default above:
  //   {"top": colour, "horizon": colour, "bottom": colour, "horizonSharpness": 1,
  //    "stars": {"density": 0.3, "color": colour},
  //    "sun": {"direction": [x, y, z], "color": colour, "size": 4}}
  // The presence of "sun" turns the sun on; its direction need not be unit length. Returns
  // null and sets `error` to a message naming the field when the file is bad. The caller
  // names the sky.
  static std::shared_ptr<SkyMaterial> FromJson(const nlohmann::json& json, std::string& error);
};

// Loads "SkyMaterial" assets by resource path for templates and code (Resources::LoadAsset).
template <>
struct AssetLoader<SkyMaterial> {
  static std::shared_ptr<const SkyMaterial> Load(const nlohmann::json& data, ErrorReporter& errors);
};

}  // namespace engine
