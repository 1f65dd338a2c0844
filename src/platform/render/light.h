// A directional light (the sun of a level): parallel rays along its object's forward axis.
//
// Only the direction of the object's rotation counts, not its position. A light shines while it
// is enabled on an active object.
#pragma once

#include "platform/scene/component.h"

#include <glm/vec3.hpp>

namespace engine {

class Light : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<Light>& f);

  // Linear RGB; components at least 0. White by default.
  const glm::vec3& color() const { return color_; }
  void SetColor(const glm::vec3& color);
  // Multiplies the colour; at least 0, 1 by default.
  float intensity() const { return intensity_; }
  void SetIntensity(float intensity);
  // Whether the light casts shadows; on by default.
  bool castShadows() const { return castShadows_; }
  void SetCastShadows(bool cast) { castShadows_ = cast; }

  // Unit vector along which the light travels, in world space: the object's forward axis.
  glm::vec3 direction() const;

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class RenderSettings;

  glm::vec3 color_{1.0f};
  float intensity_ = 1.0f;
  bool castShadows_ = true;
  size_t liveIndex_ = 0;
};

}  // namespace engine
