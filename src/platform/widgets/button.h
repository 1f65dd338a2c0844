// A tappable control: a press and a release on it run its click listeners.
//
// The button catches the pointer through the widgets of its object and of its children (a
// raycast-target Image, usually); the EventSystem turns a press and release on the same button
// into Click(). A screen binds its handlers to buttons by name with a ButtonHandlerTable.
// Listeners run on the main thread, inside the event system's Update, in the order added; they
// may destroy the button's screen (destruction waits for the end of the frame).
#pragma once

#include "platform/scene/component.h"

#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Button : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<Button>& f);

  // A button that is not interactable shows the disabled tint and ignores clicks.
  bool interactable = true;
  // Name of the screen handler to bind, "OnStoreClick"; empty for buttons wired by code.
  std::string onClickHandler;

  // Multipliers of the colour of the widgets on the button's object, by state.
  glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Adds a listener run on every click; the button keeps it for its lifetime.
  void AddListener(std::function<void()> listener);
  // Runs the listeners, as a tap does. Does nothing when not interactable, or when the button
  // is disabled or its object inactive.
  void Click();

  // The pointer went down on this button and is still over it.
  bool pressed() const { return pressed_; }
  // The tint of the current state: disabled, pressed or normal.
  glm::vec4 tint() const;

 private:
  friend class EventSystem;

  bool pressed_ = false;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
