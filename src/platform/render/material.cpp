/*
 * Supplies the shared default material and builds materials from JSON. FromJson starts from a
 * Material's own defaults and overwrites just the fields present, so an empty object is valid.
 * JsonFields carries the first error through all the reads.
 */
#include "platform/render/material.h"

#include <nlohmann/json.hpp>

namespace engine {

std::span<const JsonEnumName<MaterialPattern>> MaterialPatternNames() {
  // Static storage keeps the returned span valid after the call.
  static constexpr JsonEnumName<MaterialPattern> kNames[] = {
      {"none", MaterialPattern::None},       {"stripes", MaterialPattern::Stripes},
      {"checker", MaterialPattern::Checker}, {"dots", MaterialPattern::Dots},
      {"bricks", MaterialPattern::Bricks},   {"grid", MaterialPattern::Grid}};
  return kNames;
}

const std::shared_ptr<const Material>& Material::Default() {
  static const std::shared_ptr<const Material> material = [] {
    auto m = std::make_shared<Material>();
    m->name = "Builtin/Default";
    return std::shared_ptr<const Material>(std::move(m));
  }();
  return material;
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& json, std::string& error) {
  // Needed because JsonFields treats leftover text as a failure, which would skip every read and
  // return null.
  error.clear();
  auto m = std::make_shared<Material>();
  JsonFields f(json, "", error);
  // Runs before the reads, so a misspelt key is reported ahead of any bad value.
  f.RejectUnknown({"color", "pattern", "patternColor", "patternScale", "emission", "glossiness",
                   "unlit", "transparent"});
  f.ReadColor("color", m->color);
  f.ReadEnum("pattern", m->pattern, MaterialPatternNames());
  f.ReadColor("patternColor", m->patternColor);
  f.ReadFloat("patternScale", m->patternScale, 1e-3f);
  f.ReadVec3("emission", m->emission);
  // ReadVec3 has no range of its own, so the sign is checked here; values above 1 are accepted.
  if (f.ok() && (m->emission.x < 0.0f || m->emission.y < 0.0f || m->emission.z < 0.0f))
    f.Fail("emission", "must not be negative");
  f.ReadFloat("glossiness", m->glossiness, 0.0f, 1.0f);
  f.ReadBool("unlit", m->unlit);
  f.ReadBool("transparent", m->transparent);
  // One check covers all the reads above, and a partly filled material is dropped, never returned.
  if (!f.ok()) return nullptr;
  return m;
}

}  // namespace engine
