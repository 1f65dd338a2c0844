// Draws the mesh of its object's MeshFilter with a material.
//
// Each renderer has its own material colour: it starts as the material's colour, and
// SetMaterialColor changes it for this renderer only, even when other renderers share the
// material, so a model's red flash changes nothing else. SetMaterial replaces the material and
// starts the colour over from the new material's colour.
//
// A renderer is drawn while it is enabled on an active object and its object has a MeshFilter
// with a mesh (CollectDrawList). It keeps its material alive (shared ownership).
#pragma once

#include "platform/render/material.h"
#include "platform/scene/component.h"

#include <glm/vec4.hpp>

#include <memory>

namespace engine {

class MeshRenderer : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<MeshRenderer>& f);

  // Never null; Material::Default() until one is set.
  const std::shared_ptr<const Material>& material() const { return material_; }
  // Replaces the material and resets materialColor() to its colour. Null is logged and ignored.
  void SetMaterial(std::shared_ptr<const Material> material);

  // This renderer's colour, RGBA in 0..1, used instead of the material's colour.
  const glm::vec4& materialColor() const { return color_; }
  void SetMaterialColor(const glm::vec4& color) { color_ = color; }

  // Whether the renderer's mesh throws shadows from lights that cast them; on by default.
  bool castShadows() const { return castShadows_; }
  void SetCastShadows(bool cast) { castShadows_ = cast; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class RenderSettings;

  std::shared_ptr<const Material> material_ = Material::Default();
  glm::vec4 color_ = material_->color;
  bool castShadows_ = true;
  size_t liveIndex_ = 0;
};

// The renderer of a model's animated parts. It draws exactly as MeshRenderer does (the animator
// moves the parts' nodes; there is no skinning); the separate type lets a model list its rigid
// and animated parts apart.
class SkinnedMeshRenderer : public MeshRenderer {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<SkinnedMeshRenderer>& f);
};

}  // namespace engine
