// The primary pointer: the left mouse button, a touch, or (on the desktop) the Space key, a
// controller's face button or trigger; and the keys that move the screens' button focus.
//
// The front end or the autoplay bot reports the pointer's raw state with SetPointer() at any
// time; the frame loop samples it once at the start of each frame, so held, pressed and
// released stay the same for the whole frame. Positions are screen pixels with the origin at
// the bottom left and y up, the same space as the canvas.
//
// The hold-toggle assist (SetHoldToggle) is for players who cannot keep a finger down: held()
// is then a latch that each press flips (tap to start laying, tap again to stop) instead of the
// pointer's own state. A press that a widget takes (ClaimPress, a tap on a button) flips
// nothing and lets go of the latch, so tapping the start or result screen never starts a run
// laying. The widgets read pointerHeld(), the pointer itself, in both modes.
#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace engine {

// A key press that moves or uses the focus of the screens' buttons.
enum class NavigationKey { Up, Down, Left, Right, Next, Previous, Submit };

class Input {
 public:
  // Raw state from the front end or the bot. `position` is ignored while not held only if the
  // caller passes the last known position.
  void SetPointer(bool held, glm::vec2 position);
  // A navigation key went down; it is handed to this frame's (or, between frames, the next
  // frame's) navigation().
  void AddNavigation(NavigationKey key);

  // Turns the hold-toggle assist on or off; either way the hold starts let go.
  void SetHoldToggle(bool on);
  bool holdToggle() const { return holdToggle_; }

  // The game's hold this frame: the pointer held, or with the assist the toggled latch.
  bool held() const { return holdToggle_ ? latched_ : held_; }
  // The pointer itself held during this frame, whatever the assist.
  bool pointerHeld() const { return held_; }
  // Pointer went down this frame.
  bool pressed() const { return pressed_; }
  // Pointer went up this frame.
  bool released() const { return released_; }
  // Pointer position this frame, in screen pixels.
  glm::vec2 position() const { return position_; }
  // Navigation keys pressed for this frame, in order.
  const std::vector<NavigationKey>& navigation() const { return navigation_; }

  // This frame's press went to a widget: with the assist it flips nothing and the latch lets
  // go. Called by the widgets' event system.
  void ClaimPress();

  // Mouse wheel notches since the last sample, added up (positive: turned up, away from the
  // user, or a horizontal wheel turned left). Reported by the front end at any time.
  void AddWheel(float notches) { rawWheel_ += notches; }
  // Wheel notches during this frame; 0 on devices without a wheel.
  float wheel() const { return wheel_; }

  // Takes the raw state as this frame's. Called by the frame loop only.
  void BeginFrame();

 private:
  bool rawHeld_ = false;
  bool rawWentDown_ = false;  // a press since the last sample, even if already released
  glm::vec2 rawPosition_{0.0f, 0.0f};
  std::vector<NavigationKey> rawNavigation_;
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  glm::vec2 position_{0.0f, 0.0f};
  float rawWheel_ = 0.0f;
  float wheel_ = 0.0f;
  std::vector<NavigationKey> navigation_;
  bool holdToggle_ = false;
  bool latched_ = false;
};

}  // namespace engine
