// The primary pointer: the left mouse button, a touch, or (on the desktop) the Space key.
//
// The front end or the autoplay bot reports the pointer's raw state with SetPointer() at any
// time; the frame loop samples it once at the start of each frame, so held, pressed and
// released stay the same for the whole frame. Positions are screen pixels with the origin at
// the bottom left and y up, the same space as the canvas.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class Input {
 public:
  // Raw state from the front end or the bot. `position` is ignored while not held only if the
  // caller passes the last known position.
  void SetPointer(bool held, glm::vec2 position);

  // Pointer held during this frame.
  bool held() const { return held_; }
  // Pointer went down this frame.
  bool pressed() const { return pressed_; }
  // Pointer went up this frame.
  bool released() const { return released_; }
  // Pointer position this frame, in screen pixels.
  glm::vec2 position() const { return position_; }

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
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  glm::vec2 position_{0.0f, 0.0f};
  float rawWheel_ = 0.0f;
  float wheel_ = 0.0f;
};

}  // namespace engine
