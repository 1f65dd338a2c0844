// Multisampling as the renderer's choice: the window's framebuffer is plain, and a frame is
// drawn into a multisampled framebuffer of the renderer's and resolved into the window's.
//
// A GPU smooths edges for little cost, a software rasteriser pays for every sample (4x was a
// third of a frame under llvmpipe and 150 ms of the window's start), so the default is 4
// samples on a GPU and none on a software driver. BRICKRUN_MSAA=N (0, 2, 4, 8) sets it. In a
// page the canvas itself is multisampled by the browser (src/web/web_canvas.cpp), never this.
// Needs a current GL context for its whole life.
#pragma once

#if BRICK_HAVE_GL

#include "app/gl.h"

#include <glm/vec2.hpp>

namespace brick::app {

// Samples per pixel for this context: BRICKRUN_MSAA when set, else 0 on a software driver and
// 4 on a GPU; never more than the driver offers.
int ChooseSamples();

class MultisampleTarget {
 public:
  explicit MultisampleTarget(int samples);
  ~MultisampleTarget();
  MultisampleTarget(const MultisampleTarget&) = delete;
  MultisampleTarget& operator=(const MultisampleTarget&) = delete;

  int samples() const { return samples_; }
  // With samples, binds the multisampled framebuffer (made for `size` on first use or when the
  // size changes) in place of the one bound now; without, does nothing.
  void Begin(glm::ivec2 size);
  // Resolves what was drawn into the framebuffer bound before Begin, and binds it again.
  void End();

 private:
  void Free();

  int samples_;
  glm::ivec2 size_{0};
  GLuint framebuffer_ = 0;
  GLuint color_ = 0;
  GLuint depth_ = 0;
  GLint target_ = 0;
  bool active_ = false;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
