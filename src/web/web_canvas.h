// The page's canvas and its WebGL 2 context. The canvas's CSS size is the page's business
// (web/brick.css: the whole of a portrait screen, letterboxed in landscape); its drawing
// buffer follows it at the device's pixel ratio, held to kMostPixelRatio, since a phone's
// fill rate does not keep up with every pixel of a 3x screen.
#pragma once

#include <glm/vec2.hpp>

#include <memory>

namespace brick::web {

class WebCanvas {
 public:
  static constexpr double kMostPixelRatio = 2.0;

  // Makes a WebGL 2 context current on `target` ("#canvas"); null (logged) without WebGL 2.
  static std::unique_ptr<WebCanvas> Open(const char* target);

  // Resizes the drawing buffer to the canvas's CSS size at the capped pixel ratio when they
  // differ; the buffer's size in pixels.
  glm::ivec2 Fit();
  glm::ivec2 drawableSize() const { return drawable_; }
  // The canvas's size in CSS pixels, which pointer events are measured in.
  glm::vec2 cssSize() const { return css_; }

 private:
  explicit WebCanvas(const char* target) : target_(target) {}
  const char* target_;
  glm::ivec2 drawable_{0};
  glm::vec2 css_{0.0f};
};

}  // namespace brick::web
