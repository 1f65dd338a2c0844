/*
 * Holds the setters of the scene's look whose values have limits. Each checks first and stores
 * afterwards, so a refused value is logged and the previous one stays in force.
 */
#include "platform/render/render_settings.h"

#include "platform/log/log.h"

#include <cmath>

namespace engine {
namespace {

// A NaN component fails its comparison and is refused too; alpha is not checked because ambient
// light ignores it.
bool ValidAmbient(const glm::vec4& c, const char* what) {
  if (c.x >= 0.0f && c.y >= 0.0f && c.z >= 0.0f) return true;
  log::Error("RenderSettings: ", what, " colour must not be negative");
  return false;
}

}  // namespace

// Starts with a default-built sky, because a null one would mean no sky at all.
RenderSettings::RenderSettings() : sky_(std::make_shared<SkyMaterial>()) {}

RenderSettings::~RenderSettings() = default;

void RenderSettings::SetAmbientSkyColor(const glm::vec4& color) {
  if (ValidAmbient(color, "ambient sky")) ambientSky_ = color;
}

void RenderSettings::SetAmbientEquatorColor(const glm::vec4& color) {
  if (ValidAmbient(color, "ambient equator")) ambientEquator_ = color;
}

void RenderSettings::SetAmbientGroundColor(const glm::vec4& color) {
  if (ValidAmbient(color, "ambient ground")) ambientGround_ = color;
}

void RenderSettings::SetFogDensity(float density) {
  if (!(density >= 0.0f) || !std::isfinite(density)) {
    log::Error("RenderSettings: fog density must be at least 0: ", density);
    return;
  }
  fogDensity_ = density;
}

void RenderSettings::SetFogDistances(float start, float end) {
  // Strict start < end keeps the linear formula from dividing by zero: (50, 50) is refused and
  // both old distances stay. A finite end also bounds start.
  if (!(start >= 0.0f && start < end) || !std::isfinite(end)) {
    log::Error("RenderSettings: fog distances need 0 <= start < end: ", start, ", ", end);
    return;
  }
  fogStart_ = start;
  fogEnd_ = end;
}

}  // namespace engine
