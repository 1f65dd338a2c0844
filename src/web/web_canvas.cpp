/*
 * Creates the page's WebGL 2 context and keeps the canvas's drawing buffer matched to its CSS
 * size, measured afresh on each Fit call.
 */
#include "web/web_canvas.h"

#include "platform/log/log.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace brick::web {

std::unique_ptr<WebCanvas> WebCanvas::Open(const char* target) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  // The browser multisamples the canvas where the GPU is worth it (not the renderer: see
  // multisample_target.h).
  attributes.antialias = EM_TRUE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(target, &attributes);
  if (context <= 0) {
    engine::log::Error("page: this browser gives no WebGL 2 context (", context, ")");
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  // The constructor is private, so make_unique cannot reach it; only the pointer is kept, so the
  // target string must outlive the canvas.
  std::unique_ptr<WebCanvas> canvas(new WebCanvas(target));
  canvas->Fit();
  return canvas;
}

glm::ivec2 WebCanvas::Fit() {
  double width = 0.0, height = 0.0;
  emscripten_get_element_css_size(target_, &width, &height);
  css_ = {static_cast<float>(width), static_cast<float>(height)};
  double ratio = std::min(emscripten_get_device_pixel_ratio(), kMostPixelRatio);
  // A 390 px width at ratio 3 is capped to 2 and gives 780; a collapsed canvas still gets 1.
  glm::ivec2 wanted{std::max(1, static_cast<int>(std::lround(width * ratio))),
                    std::max(1, static_cast<int>(std::lround(height * ratio)))};
  // Setting a canvas's size clears its buffer even when the size is unchanged, so equal sizes are
  // skipped.
  if (wanted != drawable_) {
    emscripten_set_canvas_element_size(target_, wanted.x, wanted.y);
    drawable_ = wanted;
  }
  return drawable_;
}

}  // namespace brick::web
