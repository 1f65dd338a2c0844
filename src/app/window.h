// The game window: an SDL2 window with an OpenGL 3.3 core context, and the events that reach
// the game through it.
//
// Input: the left mouse button, a touch or the Space key holds the primary pointer; its
// position is reported in drawable pixels with the origin at the bottom left, y up (the scene's
// screen space). Arrows, Tab / Shift+Tab and Enter move and use the focus of the screens'
// buttons. F11 toggles full screen, Esc (or a controller's Back) leaves the top screen, closing
// the window asks to quit. Losing the focus (or being minimised) pauses the game: the loop stops
// stepping until it comes back.
//
// Game controllers (SDL's game controller mapping), also plugged in mid-game: B, X, Y and either
// trigger hold the pointer; the d-pad and A move and use the button focus, the shoulders step
// it back and forth; Start asks for the settings screen (TakeSettingsRequest).
//
// Full screen is the window made borderless and as large as its display, not a video mode or a
// request to the window manager: without a window manager such a request is never carried out
// while SDL already reports the new size, so the game would draw the full-screen picture into
// the old window. Moving and resizing the window itself works with or without one.
#pragma once

#if BRICK_HAVE_APP

#include "data/setting_saver.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Where the window stands, to save and restore: its size when not full screen, in window
// coordinates, and whether it is full screen.
using WindowPlacement = GameSaveData::WindowState;

class AppWindow {
 public:
  // Work that runs beside the window's opening. `begin` runs once, as soon as the video system
  // is up and not before: starting it may fork a helper (the desktop bus), and a fork while
  // another thread allocates can leave the child stuck on a lock that thread held, with the
  // window waiting on the child. `settle` runs before the video system is started again for
  // another try, and must return only once no thread of that work is left running.
  struct BesideOpening {
    std::function<void()> begin;
    std::function<void()> settle;
  };

  // Opens the window and makes its GL context current; null (and the reason on stderr) when
  // there is no display or no usable OpenGL 3.3.
  static std::unique_ptr<AppWindow> Open(const WindowOptions& options,
                                         const BesideOpening& beside = {});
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
  // Start was pressed on a controller since the last call: open or close the settings.
  bool TakeSettingsRequest() {
    bool requested = settingsRequested_;
    settingsRequested_ = false;
    return requested;
  }
  // The size of the window when not full screen, and whether it is full screen now.
  WindowPlacement placement() const;
  // Gives the window the saved size (when it has both sides; no larger than its display's
  // usable room) and, if asked, full screen.
  void Place(const WindowPlacement& placement);
  // False while the window has lost the focus or is minimised.
  bool active() const { return focused_ && !minimised_; }
  // Size of the GL drawable in pixels (larger than the window on high-density screens).
  glm::ivec2 drawableSize() const;

  // Shows the frame drawn into the default framebuffer.
  void Present();
  // Tells the player `text` in a dialog over the window and waits until it is closed.
  void ShowError(const std::string& text);

 private:
  AppWindow() = default;
  // Initialises SDL's video and opens the window with its context; false with the reason in
  // `error`, and whatever was opened is left for Close().
  bool OpenContext(const WindowOptions& options, std::function<void()>& begin, std::string& error);
  void Close();
  void HandleEvent(const SDL_Event& event, engine::Input& input);
  void HandleKey(const SDL_Event& event, engine::Input& input);
  void HandleController(const SDL_Event& event, engine::Input& input);
  void SetFullscreen(bool fullscreen);
  bool padHeld() const;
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
  bool settingsRequested_ = false;
  bool fullscreen_ = false;
  // The window's place before it went full screen, to go back to.
  int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
  // An open controller (an SDL_GameController) and what on it holds the pointer.
  struct Pad {
    int id = 0;  // SDL_JoystickID
    void* controller = nullptr;
    unsigned heldButtons = 0;  // bit per SDL_GameControllerButton
    bool leftTrigger = false;
    bool rightTrigger = false;
  };
  std::vector<Pad> pads_;
  glm::vec2 pointer_{0.0f};
};

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
