// How a scene looks around its objects (the sky, the ambient light, the fog) and which of its
// drawable components are live: what the front end reads, besides the objects, to draw a frame.
//
// The scene owns one RenderSettings for its whole life (Scene::renderSettings()). The game
// changes the look when it dresses a level; renderers, cameras, lights and text labels add
// themselves to the live lists when they become active and enabled and leave when they stop,
// so the lists hold exactly the components that are active and enabled. The order of a list
// depends only on the order of those changes. Spans returned here are valid until the next
// component is enabled or disabled.
#pragma once

#include "platform/render/sky_material.h"

#include <glm/vec4.hpp>

#include <memory>
#include <span>
#include <vector>

namespace engine {

class MeshRenderer;
class Camera;
class Light;
class TextLabel3D;

// How fog thickens with the distance d from the camera. The front end blends a surface towards
// the fog colour by 1 - f, with
//   Linear              f = (end - d) / (end - start), clamped to 0..1
//   Exponential         f = exp(-density * d)
//   ExponentialSquared  f = exp(-(density * d)^2)
enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  RenderSettings();
  ~RenderSettings();
  RenderSettings(const RenderSettings&) = delete;
  RenderSettings& operator=(const RenderSettings&) = delete;

  // Sky; a plain default gradient until the game sets one. Null shows no sky: the front end
  // clears to the fog colour.
  const std::shared_ptr<const SkyMaterial>& skyMaterial() const { return sky_; }
  void SetSkyMaterial(std::shared_ptr<const SkyMaterial> sky) { sky_ = std::move(sky); }

  // Ambient light, a hemisphere: from above (sky), from the side (equator) and from below
  // (ground). Linear RGB; alpha is unused. Components must not be negative.
  const glm::vec4& ambientSkyColor() const { return ambientSky_; }
  const glm::vec4& ambientEquatorColor() const { return ambientEquator_; }
  const glm::vec4& ambientGroundColor() const { return ambientGround_; }
  void SetAmbientSkyColor(const glm::vec4& color);
  void SetAmbientEquatorColor(const glm::vec4& color);
  void SetAmbientGroundColor(const glm::vec4& color);

  // Fog; off by default.
  bool fogEnabled() const { return fogEnabled_; }
  void SetFogEnabled(bool enabled) { fogEnabled_ = enabled; }
  const glm::vec4& fogColor() const { return fogColor_; }
  void SetFogColor(const glm::vec4& color) { fogColor_ = color; }
  // Per world unit, for the exponential modes; at least 0.
  float fogDensity() const { return fogDensity_; }
  void SetFogDensity(float density);
  // ExponentialSquared by default.
  FogMode fogMode() const { return fogMode_; }
  void SetFogMode(FogMode mode) { fogMode_ = mode; }
  // Distances from the camera, in world units, for the linear mode; 0 <= start < end.
  float fogStart() const { return fogStart_; }
  float fogEnd() const { return fogEnd_; }
  void SetFogDistances(float start, float end);

  // Live components.
  std::span<MeshRenderer* const> renderers() const { return renderers_; }
  std::span<Camera* const> cameras() const { return cameras_; }
  std::span<Light* const> lights() const { return lights_; }
  std::span<TextLabel3D* const> labels() const { return labels_; }

 private:
  friend class MeshRenderer;
  friend class Camera;
  friend class Light;
  friend class TextLabel3D;

  // Each live component keeps its index in its list, so that leaving is O(1): the last entry
  // takes the leaver's place.
  template <class T>
  static void Join(std::vector<T*>& list, T* item) {
    item->liveIndex_ = list.size();
    list.push_back(item);
  }
  template <class T>
  static void Leave(std::vector<T*>& list, T* item) {
    size_t i = item->liveIndex_;
    if (i >= list.size() || list[i] != item) return;
    list[i] = list.back();
    list[i]->liveIndex_ = i;
    list.pop_back();
  }

  std::shared_ptr<const SkyMaterial> sky_;
  glm::vec4 ambientSky_{0.55f, 0.6f, 0.7f, 1.0f};
  glm::vec4 ambientEquator_{0.45f, 0.45f, 0.45f, 1.0f};
  glm::vec4 ambientGround_{0.3f, 0.3f, 0.3f, 1.0f};
  bool fogEnabled_ = false;
  glm::vec4 fogColor_{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity_ = 0.01f;
  FogMode fogMode_ = FogMode::ExponentialSquared;
  float fogStart_ = 0.0f;
  float fogEnd_ = 300.0f;

  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<TextLabel3D*> labels_;
};

}  // namespace engine
