// A scrolling list: a content rect moved behind a viewport rect that masks it.
//
// The viewport (the scroll view's own rect when unset) is the window; the content, usually a
// child of the viewport, is the long strip of items. Widgets below the viewport are drawn and
// hit only inside it. The content is dragged by the pointer (through the EventSystem) on the
// enabled axes, keeps gliding after release with inertia, and is clamped so that it always
// covers the viewport. An axis whose content is no longer than the viewport does not move.
//
// The normalised position is the scroll offset as a share of the scrollable range, per axis:
// x 0 shows the content's left end and 1 its right end; y 0 its bottom and 1 its top. Code
// (a centring tween through the getter and setter) may set it at any time; that stops a glide.
//
// The mouse wheel over the window scrolls it by kWheelStep per notch, up showing the top (or,
// on a list that scrolls only sideways, the left end), clamped like a drag; it stops a glide.
//
// Units: viewport-local units (reference pixels under a canvas), seconds.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/widgets/rect_transform.h"

#include <glm/vec2.hpp>
#include <glm/vector_relational.hpp>

namespace engine {

class ScrollView : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<ScrollView>& f);

  // The moving strip of items. Required for scrolling; without it every call does nothing.
  Ref<RectTransform> content;
  // The visible window; when unset the scroll view's own rect is the window.
  Ref<RectTransform> viewport;
  // Axes the pointer can drag.
  bool horizontal = true;
  bool vertical = true;
  // Whether the content keeps moving after a release.
  bool inertia = true;
  // Share of the glide speed kept after one second, 0..1 (values outside act as the nearer
  // end). A glide ends when it falls below one unit per second.
  float decelerationRate = 0.135f;

  // Viewport units the content moves per wheel notch.
  static constexpr float kWheelStep = 160.0f;

  // Adds a RectTransform to the object if it has none.
  void Awake() override;
  // Applies the wheel, then advances the glide after a release.
  void LateUpdate() override;

  // The window rect: the viewport, or this object's rect.
  RectTransform* viewRect() const;

  // The normalised position, per axis; 0 on an axis with nothing to scroll.
  glm::vec2 normalizedPosition() const;
  // Moves the content to the given normalised position, each axis clamped to 0..1. Axes with
  // nothing to scroll ignore their value; a value that is not finite on an axis that can scroll
  // is refused (logged) and that axis is left alone.
  void SetNormalizedPosition(glm::vec2 position);

  // Moves the content the least that brings `screenRect` (screen pixels, an item of the
  // content) inside the window, as far as the clamp allows, and stops a glide. Used to keep the
  // focused button in sight.
  void ShowRect(const Rect& screenRect);

  // The content's glide or drag speed in viewport units per second.
  glm::vec2 velocity() const { return velocity_; }
  // Ends a glide at once.
  void StopMovement() { velocity_ = glm::vec2(0.0f); }

  // The pointer drag, driven by the EventSystem with screen points. The content follows the
  // pointer from where the drag began; the speed is tracked each frame for the glide.
  void BeginDrag(glm::vec2 screenPoint);
  void Drag(glm::vec2 screenPoint);
  void EndDrag();
  bool dragging() const { return dragging_; }

 private:
  // Content and window in the window's local space; false without content or window.
  bool Bounds(Rect& contentRect, Rect& windowRect) const;
  // The part of a content move (window space) allowed by the clamp and the nothing-to-scroll
  // rule; `blocked`, when given, tells per axis whether the move was cut.
  glm::vec2 AllowedMove(glm::vec2 move, const Rect& contentRect, const Rect& windowRect,
                        glm::bvec2* blocked = nullptr) const;
  // Moves the content by a vector given in window space.
  void MoveContent(glm::vec2 move);
  glm::vec2 WindowPoint(glm::vec2 screenPoint) const;
  void ScrollByWheel();

  glm::vec2 velocity_{0.0f, 0.0f};
  bool dragging_ = false;
  glm::vec2 dragPointerStart_{0.0f, 0.0f};  // window space
  glm::vec2 dragContentStart_{0.0f, 0.0f};  // content min, window space
};

}  // namespace engine
