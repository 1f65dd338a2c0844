// The root of a user-interface tree: lays its widgets out at a reference size of 1080 x 1920
// (portrait) and scales them to the screen, in screen pixels.
//
// Contract:
// - The canvas object is a root object. The canvas places and scales it so that the canvas rect
//   covers the screen exactly and every point below it is in screen pixels, origin bottom left,
//   y up (the space of Input::position()): a screen point is a valid world position on the
//   canvas, and a widget's Transform::position() is its pivot on the screen.
// - Scale: with the default Fit mode the whole reference layout stays on screen: the scale is the
//   smaller of width / 1080 and height / 1920, and the canvas rect grows on the other axis
//   (stretched anchors use the extra room, centred ones stay centred). MatchWidth and
//   MatchHeight fix one axis instead.
// - Layout: setters lay out at once (see RectTransform). ForceLayout() re-reads the screen size
//   and lays out the whole tree; the EventSystem calls it before each pointer pass (frame step
//   4) and CollectWidgetDrawList before collecting, so a resize or a reparenting never reaches a
//   raycast or a draw unlaid.
// - Awake adds a RectTransform and an EventSystem to the canvas object if they are missing.
//
// Drawing order: depth first, in child order; a later widget draws over an earlier one and is
// hit first. The viewport of each active scroll view masks the widgets below it.
#pragma once

#include "platform/scene/component.h"
#include "platform/widgets/rect_transform.h"

#include <glm/vec2.hpp>

#include <functional>

namespace engine {

class Widget;

enum class CanvasScaleMode { Fit, MatchWidth, MatchHeight };

class Canvas : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<Canvas>& f);

  // The size the screens are laid out for, in reference pixels.
  static constexpr glm::vec2 kReferenceSize{1080.0f, 1920.0f};

  CanvasScaleMode scaleMode = CanvasScaleMode::Fit;

  void Awake() override;

  // Screen pixels per reference pixel, as of the last layout.
  float scaleFactor() const { return scale_; }
  // The canvas rect in reference pixels: the screen size divided by the scale.
  glm::vec2 size() const;
  // The canvas object's RectTransform.
  RectTransform* rectTransform() const;

  // Re-reads the screen size and the scale mode, then lays out every rect under the canvas.
  // A screen with no area (a minimised window) keeps the last layout.
  void ForceLayout();

  // A widget reached by ForEachWidget, with the mask in force over it.
  struct Visit {
    Widget& widget;
    RectTransform& rect;
    // The screen-pixel rect the widget is masked to; meaningful when `clipped`.
    Rect clip;
    bool clipped;
  };
  // Calls `visit` for every enabled widget on an active object under the canvas, in drawing
  // order. Lays out first. The references are valid during the call only.
  void ForEachWidget(const std::function<void(const Visit&)>& visit);

  // The topmost raycast-target widget containing the screen point (inside every mask over it),
  // or null. Valid during the current call only.
  Widget* Raycast(glm::vec2 screenPoint);

 private:
  float ComputeScale(glm::vec2 screen) const;

  float scale_ = 1.0f;
};

}  // namespace engine
