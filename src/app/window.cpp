#if BRICK_HAVE_APP

#include "app/window.h"

#include "app/startup_report.h"
#include "platform/input/input.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>

namespace brick::app {
namespace {

SDL_Window* CreateWindow(const WindowOptions& options) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          options.width, options.height, flags);
}

// X11 reaches the GL driver through EGL or GLX, and SDL takes GLX unless told otherwise. EGL
// is tried first: the same driver draws the same picture, but SDL's GLX set-up first makes a
// throw-away context to read the driver's extensions, and with a software renderer creating a
// context is a good part of the start-up. GLX remains for systems without a usable EGL. A
// player's own SDL_VIDEO_X11_FORCE_EGL wins (the hints below are defaults); other window
// systems ignore the hint.
constexpr const char* kX11GlPaths[] = {"1", "0"};

}  // namespace

std::unique_ptr<AppWindow> AppWindow::Open(const WindowOptions& options) {
  std::unique_ptr<AppWindow> self(new AppWindow());
  std::string error;
  for (const char* egl : kX11GlPaths) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, egl, SDL_HINT_DEFAULT);
    if (self->OpenContext(options, error)) return self;
    self->Close();
  }
  std::fprintf(stderr, "brickrun: %s\n", error.c_str());
  return nullptr;
}

bool AppWindow::OpenContext(const WindowOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open the display: ") + SDL_GetError();
    return false;
  }
  MarkStartup("video");
  // A plain framebuffer: the renderer multisamples in one of its own when the driver is worth it.
  window_ = CreateWindow(options);
  MarkStartup("window");
  if (window_) context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  if (epoxy_gl_version() < 33) {
    error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + " is too old (3.3 needed)";
    return false;
  }
  MarkStartup("context");
  return true;
}

void AppWindow::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

AppWindow::~AppWindow() {
  Close();
  // The window is the last SDL user of a run (sound and text close before it); a full quit
  // also lets SDL release its desktop-bus connection.
  SDL_Quit();
}

glm::ivec2 AppWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::vec2 AppWindow::ToScreen(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  glm::vec2 drawable(drawableSize());
  float sx = drawable.x / static_cast<float>(ww > 0 ? ww : 1);
  float sy = drawable.y / static_cast<float>(wh > 0 ? wh : 1);
  return {static_cast<float>(x) * sx, drawable.y - static_cast<float>(y) * sy};
}

void AppWindow::ReportPointer(engine::Input& input) const {
  input.SetPointer(mouseHeld_ || spaceHeld_ || touchHeld_, pointer_);
}

void AppWindow::HandleEvent(const SDL_Event& e, engine::Input& input) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE) backRequested_ = true;
      if (e.key.keysym.sym == SDLK_SPACE) spaceHeld_ = true;
      if (e.key.keysym.sym == SDLK_F11) {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_SPACE) spaceHeld_ = false;
      break;
    // Touches come as finger events; SDL's mouse copies of them are skipped.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
      pointer_ = ToScreen(e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || touchHeld_) break;
      pointer_ = ToScreen(e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.type == SDL_FINGERDOWN && !touchHeld_) {
        touchHeld_ = true;
        touchFinger_ = e.tfinger.fingerId;
      }
      if (!touchHeld_ || e.tfinger.fingerId != touchFinger_) break;
      glm::vec2 size(drawableSize());
      pointer_ = {e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y};
      if (e.type == SDL_FINGERUP) touchHeld_ = false;
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised_ = false;
          break;
        default:
          break;
      }
      break;
    default:
      return;
  }
  ReportPointer(input);
}

void AppWindow::PumpEvents(engine::Input& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e, input);
}

void AppWindow::WaitForEvents(int milliseconds) {
  SDL_WaitEventTimeout(nullptr, milliseconds);
}

void AppWindow::Present() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
