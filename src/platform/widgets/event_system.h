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
// or not the pointer is over a widget, and IsPointerOverUI() lets code ask. A press taken by a
// button or a scroll view is claimed (Input::ClaimPress), so the hold-toggle assist ignores it.
//
// Focus, for the keyboard and controllers: the top screen is the last active child of the
// canvas that holds a focusable button (interactable, enabled, on an active object); its
// focusable buttons, in reading order (top to bottom, then left to right by their centres), are
// the focus order. Each frame, before the pointer, the frame's navigation keys are applied:
// Next and Previous walk the order round; an arrow moves to the nearest button on that side
// (none there: the focus stays); Submit clicks the focused button. With nothing focused, the
// first key focuses the first button of the order and does nothing else. When the focused
// button leaves the top screen or stops being focusable, a focusable button standing in its
// place (the other picture of a switch) takes the focus; otherwise it is dropped. A pointer
// press drops it too. A button focused inside a scroll view is scrolled into its viewport.
// With several canvases (an overlay's above the game's), the keys go to the topmost one, the
// last in the scene, that has a button to focus: none reach the buttons under an overlay.
// CollectWidgetDrawList draws a frame behind the focused button.
#pragma once

#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/widgets/button.h"
#include "platform/widgets/scroll_view.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine {

class Canvas;

class EventSystem : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<EventSystem>& f);

  // How far, in reference pixels, the pointer must move from its press to start a drag.
  float dragThreshold = 20.0f;

  void Awake() override;
  void Update() override;

  // True if the pointer's current position is over a raycast-target widget of the canvas.
  bool IsPointerOverUI();

  // The button that has the focus, or null.
  Button* focused() const { return focused_.get(); }
  // The focusable buttons of the top screen, in focus order. Valid during the current call.
  std::vector<Button*> FocusOrder() const;

 private:
  void Navigate(NavigationKey key);
  // Whether this canvas takes the navigation keys: no canvas above it has a button to focus.
  bool TakesNavigation() const;
  // Drops the focus when its button has left the top screen's focus order, or hands it to the
  // button that stands in its place.
  void CheckFocus();
  void SetFocus(Button* button);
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
  Ref<Button> focused_;
  bool focusShown_ = false;            // a button took the focus and nothing has dropped it since
  glm::vec2 focusCenter_{0.0f, 0.0f};  // where the focused button stood at the last check
};

}  // namespace engine
