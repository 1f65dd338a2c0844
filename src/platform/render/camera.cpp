/*
 * Maps between world space and screen pixels from the object's pose, the lens values and the
 * scene's screen size. WorldToScreenPoint goes through both matrices while ScreenPointToRay works
 * from the tangent of the half angle, so a change of axes or aspect in one must be matched in the
 * other. The matrices are computed anew on each call, so a moved object or resized screen counts
 * at once.
 */
#include "platform/render/camera.h"

#include "platform/log/log.h"
#include "platform/render/render_settings.h"
#include "platform/scene/euler.h"
#include "platform/scene/scene.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

Camera* Camera::Main(Scene& scene) {
  for (Camera* camera : scene.renderSettings().cameras())
    if (camera->gameObject().CompareTag(kMainCameraTag)) return camera;
  return nullptr;
}

void Camera::SetFieldOfView(float degrees) {
  // The range test is negated so that NaN, which fails every comparison, is refused too and the
  // old angle stays.
  if (!(degrees > 0.0f && degrees < 180.0f)) {
    log::Error("Camera: field of view must be between 0 and 180 degrees: ", degrees);
    return;
  }
  fieldOfView_ = degrees;
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
  // An infinite far plane would pass the ordering test, hence the separate finiteness check.
  if (!(nearClip > 0.0f && nearClip < farClip) || !std::isfinite(farClip)) {
    log::Error("Camera: clip planes need 0 < near < far: ", nearClip, ", ", farClip);
    return;
  }
  near_ = nearClip;
  far_ = farClip;
}

float Camera::aspect() const {
  glm::ivec2 size = scene().screenSize();
  if (size.x <= 0 || size.y <= 0) return 1.0f;
  return static_cast<float>(size.x) / static_cast<float>(size.y);
}

glm::mat4 Camera::viewMatrix() const {
  // Built from position and rotation alone, so a zero scale on the object cannot make the pose
  // impossible to invert.
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform().position()) *
                   glm::mat4_cast(transform().rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(fieldOfView_ * kDegToRad, aspect(), near_, far_);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec4 clip = projectionMatrix() * (viewMatrix() * glm::vec4(world, 1.0f));
  // Keep a point in the camera's own plane finite: far off screen, on the side it lies.
  float w = clip.w;
  if (std::fabs(w) < 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;
  glm::vec2 ndc(clip.x / w, clip.y / w);
  glm::vec2 size(scene().screenSize());
  // On an 800 x 600 screen a point 10 units straight ahead has ndc (0, 0) and gives (400, 300,
  // 10). The depth is the unclamped clip.w, so it keeps its sign and exact value.
  return {(ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, clip.w};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  glm::vec2 size(scene().screenSize());
  if (size.x <= 0.0f || size.y <= 0.0f) return {transform().position(), transform().forward()};
  glm::vec2 ndc = screen / size * 2.0f - 1.0f;
  float halfHeight = std::tan(fieldOfView_ * kDegToRad * 0.5f);
  // A point on the view plane at distance 1. With a 60 degree field of view on 800 x 600, screen
  // point (800, 300) has ndc (1, 0) and gives about (0.77, 0, 1) before rotation.
  glm::vec3 view(ndc.x * halfHeight * aspect(), ndc.y * halfHeight, 1.0f);
  return {transform().position(), glm::normalize(transform().rotation() * view)};
}

void Camera::OnEnable() {
  RenderSettings::Join(scene().renderSettings().cameras_, this);
}

void Camera::OnDisable() {
  RenderSettings::Leave(scene().renderSettings().cameras_, this);
}

}  // namespace engine
