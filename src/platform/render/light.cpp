/*
 * Guards the light's colour and intensity, logging and ignoring bad values, and keeps the light in
 * the scene's render settings list from OnEnable to OnDisable.
 */
#include "platform/render/light.h"

#include "platform/log/log.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"

#include <cmath>

namespace engine {

void Light::SetColor(const glm::vec3& color) {
  // NaN fails these comparisons, so a colour with a NaN component is refused and the old one
  // stays.
  if (!(color.x >= 0.0f && color.y >= 0.0f && color.z >= 0.0f)) {
    log::Error("Light: colour must not be negative: ", color);
    return;
  }
  color_ = color;
}

void Light::SetIntensity(float intensity) {
  if (!(intensity >= 0.0f) || !std::isfinite(intensity)) {
    log::Error("Light: intensity must be at least 0: ", intensity);
    return;
  }
  intensity_ = intensity;
}

// Read from the transform on each call, so turning the object turns the light with no update step.
glm::vec3 Light::direction() const {
  return transform().forward();
}

void Light::OnEnable() {
  RenderSettings::Join(scene().renderSettings().lights_, this);
}

void Light::OnDisable() {
  RenderSettings::Leave(scene().renderSettings().lights_, this);
}

}  // namespace engine
