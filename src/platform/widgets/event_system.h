// Pointer handling for a canvas: taps on buttons and drags of scroll views.
//
// The canvas adds one to its own object. Each frame, in its Update (frame step 4, in creation
// order with the other components), it lays the canvas out and reads the scene's pointer as
// sampled at the start of the frame:
// - press: the topmost raycast-target widget under the pointer is hit; the nearest enabled
//   Button and ScrollView at or above it (up to the canvas) take the press, and a gliding scroll
//   view stops;
// - hold: once the pointer has moved more than `dragThreshold` from the press, the scroll view
//   drags and the button's press is cancelled; until then the button shows as pressed while the
//   pointer stays on it;
// - release (or a tap that went down and up between two frames): a click, if the pointer is
//   still on the pressed button and no drag happened. Button::Click() checks interactable.
// The event system never consumes the pointer: the game's runner reads Input directly, whether
// or not the pointer is over a widget, and IsPointerOverUI() lets code ask.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/widgets/button.h"
#include "platform/widgets/scroll_view.h"

#include <glm/vec2.hpp>

namespace engine {

class Canvas;

class EventSystem : public Component {
 public:
  // How far, in reference pixels, the pointer must move from its press to start a drag.
  float dragThreshold = 20.0f;

  void Awake() override;
  void Update() override;

  // True if the pointer's current position is over a raycast-target widget of the canvas.
  bool IsPointerOverUI();

 private:
  Canvas* canvas() const;
  Button* ButtonAt(Canvas& canvas, glm::vec2 screenPoint);
  void Press(Canvas& canvas, glm::vec2 screenPoint);
  void Hold(Canvas& canvas, glm::vec2 screenPoint);
  void Release(Canvas& canvas, glm::vec2 screenPoint);

  bool pointerDown_ = false;
  bool dragging_ = false;
  glm::vec2 pressPoint_{0.0f, 0.0f};
  Ref<Button> pressedButton_;
  Ref<ScrollView> pressedScroll_;
};

}  // namespace engine
