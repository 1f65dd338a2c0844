/*
 * Lets a pass draw into multisampled renderbuffers and then resolves the colour into the
 * framebuffer that was bound before. Begin notes that framebuffer and redirects drawing; End
 * copies the result back and binds it again. When multisampling is off or cannot be had, Begin
 * leaves the binding as it was and End does nothing, so callers can use the pair either way.
 */
#if BRICK_HAVE_GL

#include "app/multisample_target.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace brick::app {
namespace {

bool SoftwareDriver() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // A null name is read as empty and so counts as a hardware driver.
  std::string_view name = renderer ? renderer : "";
  for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
    if (name.find(software) != std::string_view::npos) return true;
  return false;
}

}  // namespace

int ChooseSamples() {
#if defined(__EMSCRIPTEN__)
  // A page's canvas cannot take a resolve from a framebuffer of another format, and WebGL
  // hides the driver's name: the page asks the browser for a multisampled canvas instead.
  return 0;
#endif
  int samples = SoftwareDriver() ? 0 : 4;
  // The setting overrides the driver's default both ways; text that is not a number reads as 0.
  // The clamp then limits it, so 16 becomes 8 where the driver allows 8.
  if (const char* setting = std::getenv("BRICKRUN_MSAA")) samples = std::atoi(setting);
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  return std::clamp(samples, 0, static_cast<int>(most));
}

// One sample gains nothing over plain drawing, so it is stored as 0, meaning off.
MultisampleTarget::MultisampleTarget(int samples) : samples_(samples > 1 ? samples : 0) {}

MultisampleTarget::~MultisampleTarget() {
  Free();
}

void MultisampleTarget::Free() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
}

void MultisampleTarget::Begin(glm::ivec2 size) {
  // Cleared first so that End does nothing after any early return below.
  active_ = false;
  if (samples_ == 0 || size.x <= 0 || size.y <= 0) return;
  // Must be read before the code below binds its own framebuffer, or End would resolve into the
  // wrong one.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target_);
  if (size != size_ || !framebuffer_) {
    Free();
    size_ = size;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, size.x,
                                     size.y);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      engine::log::Warning("renderer: no ", samples_,
                           "x multisampled framebuffer; drawing without multisampling");
      Free();
      // Later calls now return at once, so the warning is logged once and not every frame.
      samples_ = 0;
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
      return;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  active_ = true;
}

void MultisampleTarget::End() {
  if (!active_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
  // The rectangles match because a multisample resolve cannot scale. Only colour is copied; the
  // depth stays behind.
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
  active_ = false;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
