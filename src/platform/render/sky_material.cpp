/*
 * Builds a sky from JSON on top of the class defaults, so absent fields keep them. The nested
 * readers for stars and sun are handed the same error string as the outer one, and the result is
 * returned only if the whole read succeeded.
 */
#include "platform/render/sky_material.h"

#include "platform/render/json_fields.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace engine {

std::shared_ptr<SkyMaterial> SkyMaterial::FromJson(const nlohmann::json& json, std::string& error) {
  error.clear();
  auto sky = std::make_shared<SkyMaterial>();
  JsonFields f(json, "", error);
  f.RejectUnknown({"top", "horizon", "bottom", "horizonSharpness", "stars", "sun"});
  f.ReadColor("top", sky->topColor);
  f.ReadColor("horizon", sky->horizonColor);
  f.ReadColor("bottom", sky->bottomColor);
  // Kept above 0 because the blend exponent is 1 / sharpness.
  f.ReadFloat("horizonSharpness", sky->horizonSharpness, 1e-3f);
  if (const nlohmann::json* stars = f.Object("stars")) {
    JsonFields s(*stars, f.FieldPath("stars"), error);
    s.RejectUnknown({"density", "color"});
    s.ReadFloat("density", sky->starDensity, 0.0f, 1.0f);
    s.ReadColor("color", sky->starColor);
  }
  if (const nlohmann::json* sun = f.Object("sun")) {
    JsonFields s(*sun, f.FieldPath("sun"), error);
    s.RejectUnknown({"direction", "color", "size"});
    // Set by the object's presence alone: an empty "sun" object gives a sun with the default
    // direction, colour and size.
    sky->sun = true;
    s.ReadVec3("direction", sky->sunDirection);
    s.ReadColor("color", sky->sunColor);
    s.ReadFloat("size", sky->sunSize, 1e-3f, 180.0f);
    // Normalising a zero vector would divide by zero, so length is tested first; [0, 3, 4] has
    // length 5 and becomes [0, 0.6, 0.8].
    if (s.ok() && !(glm::length(sky->sunDirection) > 1e-6f)) s.Fail("direction", "is zero");
    if (s.ok()) sky->sunDirection = glm::normalize(sky->sunDirection);
  }
  if (!f.ok()) return nullptr;
  return sky;
}

}  // namespace engine
