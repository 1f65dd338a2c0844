// A perspective camera: where the scene is seen from, and the mapping between world points and
// screen pixels.
//
// Conventions:
//   - The camera looks along its object's forward axis (+z), with its up (+y) up on screen and
//     its right (+x) to the right. View space is the camera's own frame: x right, y up, z the
//     distance in front of the camera (left-handed, like the world). The object's scale is
//     ignored.
//   - projectionMatrix() maps view space to OpenGL clip space: x right and y up on screen, and
//     depth -1 at the near plane to +1 at the far plane; clip w is the view-space z.
//   - Screen points are in pixels of Scene::screenSize(), origin at the bottom-left corner,
//     y up; the aspect ratio is the screen's width over its height.
//
// The main camera is the active, enabled Camera on an object tagged "MainCamera"
// (Camera::Main).
#pragma once

#include "platform/scene/component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string_view>

namespace engine {

class Scene;

// A half-line in world space; `direction` is unit length.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<Camera>& f);

  static constexpr std::string_view kMainCameraTag = "MainCamera";

  // The main camera of `scene`, or null when no live camera is tagged "MainCamera". If several
  // are, which one is unspecified (but the same in every run of the same inputs). The pointer
  // is valid during the current call.
  static Camera* Main(Scene& scene);

  // Vertical field of view in degrees, between 0 and 180 exclusive; 60 by default.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // Distances of the clip planes in world units, 0 < near < far; 0.3 and 1000 by default.
  float nearClip() const { return near_; }
  float farClip() const { return far_; }
  void SetClipPlanes(float nearClip, float farClip);

  // Screen width over height (1 for an empty screen).
  float aspect() const;
  // World to view space, as the banner describes.
  glm::mat4 viewMatrix() const;
  // View space to clip space, for the current screen's aspect ratio.
  glm::mat4 projectionMatrix() const;

  // The screen point of a world point: x and y in pixels from the bottom-left corner, z the
  // distance in world units in front of the camera (along its forward axis). A point behind
  // the camera has z < 0, and its x and y are then not on the screen.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // The ray from the camera's position through a screen point (pixels, bottom-left origin).
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class RenderSettings;

  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  size_t liveIndex_ = 0;
};

}  // namespace engine
