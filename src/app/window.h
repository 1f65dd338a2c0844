// The game window: an SDL2 window with an OpenGL 3.3 core context, and the events that reach
// the game through it.
//
// Input: the left mouse button, a touch or the Space key holds the primary pointer; its
// position is reported in drawable pixels with the origin at the bottom left, y up (the scene's
// screen space). F11 toggles fullscreen, Esc or closing the window asks to quit. Losing the
// focus (or being minimised) pauses the game: the loop stops stepping until it comes back.
#pragma once

#if BRICK_HAVE_APP

#include <glm/vec2.hpp>

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {
class Input;
}

namespace brick::app {

struct WindowOptions {
  int width = 540;
  int height = 960;
  // Never shown on screen: screenshots and previews.
  bool hidden = false;
  bool vsync = true;
  std::string title = "Brick Runner";
};

class AppWindow {
 public:
  // Opens the window and makes its GL context current; null (and the reason on stderr) when
  // there is no display or no usable OpenGL 3.3.
  static std::unique_ptr<AppWindow> Open(const WindowOptions& options);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // Handles every pending event, reporting the pointer to `input`.
  void PumpEvents(engine::Input& input);
  // Sleeps until an event arrives or `milliseconds` pass (while paused).
  void WaitForEvents(int milliseconds);

  bool quitRequested() const { return quit_; }
  // Esc was pressed since the last call: leave the top screen, or quit when there is none.
  bool TakeBackRequest() {
    bool requested = backRequested_;
    backRequested_ = false;
    return requested;
  }
  // False while the window has lost the focus or is minimised.
  bool active() const { return focused_ && !minimised_; }
  // Size of the GL drawable in pixels (larger than the window on high-density screens).
  glm::ivec2 drawableSize() const;

  // Shows the frame drawn into the default framebuffer.
  void Present();

 private:
  AppWindow() = default;
  // Initialises SDL's video and opens the window with its context; false with the reason in
  // `error`, and whatever was opened is left for Close().
  bool OpenContext(const WindowOptions& options, std::string& error);
  void Close();
  void HandleEvent(const SDL_Event& event, engine::Input& input);
  // Window coordinates (top-left origin) to drawable pixels (bottom-left origin).
  glm::vec2 ToScreen(int x, int y) const;
  void ReportPointer(engine::Input& input) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool quit_ = false;
  bool backRequested_ = false;
  bool focused_ = true;
  bool minimised_ = false;
  bool mouseHeld_ = false;
  bool spaceHeld_ = false;
  bool touchHeld_ = false;
  long long touchFinger_ = 0;
  glm::vec2 pointer_{0.0f};
};

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
