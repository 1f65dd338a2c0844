// The GL entry points the renderer draws with: libepoxy's loader on the desktop, the browser's
// WebGL 2 (OpenGL ES 3.0) in the page. Everything that draws includes this, never a loader.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace brick::app {

// True on desktop OpenGL, false on OpenGL ES and WebGL 2 (which need default precisions).
inline bool IsDesktopGl() {
#if defined(__EMSCRIPTEN__)
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace brick::app
