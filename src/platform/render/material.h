// How a surface looks, as data: a colour, an optional two-colour pattern, emission, gloss, and
// whether it is lit and whether it is see-through. The front end turns this into shader inputs.
//
// Materials are immutable once made and shared (std::shared_ptr<const Material>) by every
// renderer that uses them; a renderer's own colour (MeshRenderer::materialColor) replaces the
// material's colour for that renderer only, so flashing one model red changes nothing else.
//
// Patterns are laid in the mesh's own coordinates, `patternScale` cells per mesh unit, so they
// move and turn with the object. Seen from the front (along +z), a pattern's cells run along x
// and y; on faces turned away from z the front end takes the two axes of the face.
#pragma once

#include "platform/resources/resources.h"

#include "platform/render/json_fields.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class MaterialPattern {
  None,     // the colour only
  Stripes,  // bands across x, half in each colour
  Checker,  // squares alternating the two colours
  Dots,     // round dots of the pattern colour on the colour
  Bricks,   // courses of bricks (pattern colour) with mortar lines (colour), offset by half
  Grid      // thin lines of the pattern colour on the colour
};

class Material {
 public:
  // Resource name, for logs ("Material/brick3").
  std::string name;
  // Base colour, RGBA in 0..1, multiplied with the vertex colours.
  glm::vec4 color{1.0f};
  MaterialPattern pattern = MaterialPattern::None;
  // Second colour of the pattern, RGBA in 0..1.
  glm::vec4 patternColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Pattern cells per mesh unit, above 0.
  float patternScale = 4.0f;
  // Light the surface gives off by itself, linear RGB, added after lighting.
  glm::vec3 emission{0.0f};
  // 0 (matte) to 1 (mirror-like highlight).
  float glossiness = 0.2f;
  // Drawn in its colour alone, without lights or fog.
  bool unlit = false;
  // Blended by its alpha and drawn after every opaque surface.
  bool transparent = false;

  // The white, matte material of renderers that were given none. Valid for the process's life.
  static const std::shared_ptr<const Material>& Default();

  // Reads a material file; every field is optional and keeps the default above:
  //   {"color": [r, g, b(, a)] | "#rrggbb(aa)", "pattern": "none" | "stripes" | "checker" |
  //    "dots" | "bricks" | "grid", "patternColor": colour, "patternScale": 4,
  //    "emission": [r, g, b], "glossiness": 0.2, "unlit": false, "transparent": false}
  // Returns null and sets `error` to a message naming the field when the file is bad. The
  // caller names the material.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& json, std::string& error);
};

// Pattern names as material files write them.
std::span<const JsonEnumName<MaterialPattern>> MaterialPatternNames();

// Loads "Material" assets by resource path for templates and code (Resources::LoadAsset).
template <>
struct AssetLoader<Material> {
  static std::shared_ptr<const Material> Load(const nlohmann::json& data, ErrorReporter& errors);
};

}  // namespace engine
