#if BRICK_HAVE_APP

#include "app/window.h"

#include "app/startup_report.h"
#include "platform/input/input.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brick::app {
namespace {

// Opening a window is when the GL driver comes in, and with it large blocks that live a short
// while: a shader compile's working memory, a draw's set-up. Each time glibc's allocator frees
// such a block it raises the size it hands to the system by mmap, so the next ones come from
// the heap and stay resident after they are freed: 7 to 9 MB of a game window under a
// software renderer. A fixed threshold gives every large block back when it is freed. Fixing
// it also stops the heap's trim threshold from following it up, so that is set too, or the
// top of the heap would go back to the system and be fetched again every frame.
void GiveLargeBlocksBackWhenFreed() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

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

// A trigger holds once pulled past the first value and lets go below the second, so a trigger
// resting near the threshold does not flicker.
constexpr int kTriggerDown = 16000;
constexpr int kTriggerUp = 8000;

// Controller buttons that hold the pointer, as a mask of SDL_GameControllerButton bits.
constexpr unsigned kHoldButtons = (1u << SDL_CONTROLLER_BUTTON_B) |
                                  (1u << SDL_CONTROLLER_BUTTON_X) | (1u << SDL_CONTROLLER_BUTTON_Y);

// Keys and controller buttons that move or use the button focus.
struct NavigationBinding {
  int code;  // an SDL_Keycode or an SDL_GameControllerButton
  engine::NavigationKey key;
};
using NK = engine::NavigationKey;
constexpr NavigationBinding kKeyNavigation[] = {
    {SDLK_UP, NK::Up},          {SDLK_DOWN, NK::Down}, {SDLK_LEFT, NK::Left},
    {SDLK_RIGHT, NK::Right},    {SDLK_TAB, NK::Next},  {SDLK_RETURN, NK::Submit},
    {SDLK_KP_ENTER, NK::Submit}};
constexpr NavigationBinding kButtonNavigation[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, NK::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, NK::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, NK::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, NK::Right},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, NK::Previous},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, NK::Next},
    {SDL_CONTROLLER_BUTTON_A, NK::Submit}};

template <size_t N>
std::optional<engine::NavigationKey> Navigation(const NavigationBinding (&bindings)[N], int code) {
  for (const NavigationBinding& b : bindings)
    if (b.code == code) return b.key;
  return std::nullopt;
}

}  // namespace

std::unique_ptr<AppWindow> AppWindow::Open(const WindowOptions& options,
                                           const BesideOpening& beside) {
  GiveLargeBlocksBackWhenFreed();
  std::unique_ptr<AppWindow> self(new AppWindow());
  std::string error;
  std::function<void()> begin = beside.begin;
  for (const char* egl : kX11GlPaths) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, egl, SDL_HINT_DEFAULT);
    if (self->OpenContext(options, begin, error)) return self;
    if (beside.settle) beside.settle();
    self->Close();
  }
  std::fprintf(stderr, "brickrun: %s\n", error.c_str());
  return nullptr;
}

bool AppWindow::OpenContext(const WindowOptions& options, std::function<void()>& begin,
                            std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open the display: ") + SDL_GetError();
    return false;
  }
  MarkStartup("video");
  if (begin) std::exchange(begin, nullptr)();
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
  // Controllers are a bonus: without them (no joystick support here) the game plays on. Their
  // events count even while SDL sees no keyboard focus: on a display without a window manager
  // it may never see one, and a game in the background is paused by the loop anyway.
  SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "brickrun: no game controllers: %s\n", SDL_GetError());
  MarkStartup("context");
  return true;
}

void AppWindow::Close() {
  for (const Pad& pad : pads_)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
  pads_.clear();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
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

bool AppWindow::padHeld() const {
  for (const Pad& pad : pads_)
    if ((pad.heldButtons & kHoldButtons) || pad.leftTrigger || pad.rightTrigger) return true;
  return false;
}

void AppWindow::ReportPointer(engine::Input& input) const {
  input.SetPointer(mouseHeld_ || spaceHeld_ || touchHeld_ || padHeld(), pointer_);
}

WindowPlacement AppWindow::placement() const {
  WindowPlacement placement{.fullscreen = fullscreen_};
  if (fullscreen_) {
    placement.width = windowedWidth_;
    placement.height = windowedHeight_;
  } else {
    SDL_GetWindowSize(window_, &placement.width, &placement.height);
  }
  return placement;
}

void AppWindow::Place(const WindowPlacement& placement) {
  if (placement.width > 0 && placement.height > 0) {
    // A size saved on a larger display is held to this one's room.
    int width = placement.width, height = placement.height;
    SDL_Rect room;
    if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &room) == 0) {
      width = std::min(width, room.w);
      height = std::min(height, room.h);
    }
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  SetFullscreen(placement.fullscreen);
}

void AppWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  if (fullscreen) {
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0) {
      std::fprintf(stderr, "brickrun: no full screen: %s\n", SDL_GetError());
      return;
    }
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
  fullscreen_ = fullscreen;
}

void AppWindow::HandleKey(const SDL_Event& e, engine::Input& input) {
  const SDL_Keycode key = e.key.keysym.sym;
  if (e.type == SDL_KEYUP) {
    if (key == SDLK_SPACE) spaceHeld_ = false;
    return;
  }
  // A held arrow keeps moving the focus; every other key acts once per press.
  std::optional<engine::NavigationKey> navigation = Navigation(kKeyNavigation, key);
  if (key == SDLK_TAB && (e.key.keysym.mod & KMOD_SHIFT)) navigation = NK::Previous;
  if (navigation && (!e.key.repeat || *navigation != NK::Submit)) input.AddNavigation(*navigation);
  if (e.key.repeat) return;
  if (key == SDLK_ESCAPE) backRequested_ = true;
  if (key == SDLK_SPACE) spaceHeld_ = true;
  if (key == SDLK_F11) SetFullscreen(!fullscreen_);
}

void AppWindow::HandleController(const SDL_Event& e, engine::Input& input) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
    if (!controller) return;
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    bool known = std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
    if (known) {
      SDL_GameControllerClose(controller);  // SDL counts opens; ours is already held
    } else {
      pads_.push_back({.id = id, .controller = controller});
    }
    return;
  }
  const int id = e.type == SDL_CONTROLLERDEVICEREMOVED ? e.cdevice.which
                 : e.type == SDL_CONTROLLERAXISMOTION  ? e.caxis.which
                                                       : e.cbutton.which;
  auto pad = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  if (pad == pads_.end()) return;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEREMOVED:
      SDL_GameControllerClose(static_cast<SDL_GameController*>(pad->controller));
      pads_.erase(pad);  // whatever it held lets go
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      const int button = e.cbutton.button;
      if (button < 0 || button >= 32) break;
      if (down) {
        pad->heldButtons |= 1u << button;
      } else {
        pad->heldButtons &= ~(1u << button);
      }
      if (!down) break;
      if (auto navigation = Navigation(kButtonNavigation, button)) input.AddNavigation(*navigation);
      if (button == SDL_CONTROLLER_BUTTON_START) settingsRequested_ = true;
      if (button == SDL_CONTROLLER_BUTTON_BACK) backRequested_ = true;
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      bool* trigger = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT    ? &pad->leftTrigger
                      : e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? &pad->rightTrigger
                                                                         : nullptr;
      if (trigger) *trigger = e.caxis.value > (*trigger ? kTriggerUp : kTriggerDown);
      break;
    }
    default:
      break;
  }
}

void AppWindow::HandleEvent(const SDL_Event& e, engine::Input& input) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e, input);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      HandleController(e, input);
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
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      input.AddWheel(e.wheel.y != 0 ? static_cast<float>(e.wheel.y)
                                    : -static_cast<float>(e.wheel.x));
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

void AppWindow::ShowError(const std::string& text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brick Runner", text.c_str(), window_) != 0)
    std::fprintf(stderr, "brickrun: %s\n", text.c_str());
}

void AppWindow::Present() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
