// The placement of a user-interface object inside its parent's rectangle: anchors, pivot, size
// and anchored position.
//
// Contract:
// - The object's Transform stays the one true placement. Layout writes the local position
//   (x, y; z is left alone) from the parent's rectangle; the object's world position is then the
//   pivot's place in screen pixels when the object sits under a Canvas.
// - Once awake, every setter lays out this rect and its descendants at once, so a position read
//   right after a change (or right after instantiation, from Awake) is already laid out. The canvas
//   lays out its whole tree again before each pointer pass and each draw list, which catches
//   screen-size changes and reparenting.
// - Code and tweens may also move the object through its Transform (a coin flying across the
//   screen). Layout keeps such a move: it reads the new local position back into the anchored
//   position instead of overwriting it.
// - The parent rectangle is the RectTransform of the parent object. An object without one (the
//   canvas root, or a widget under a plain group object) has an empty parent rectangle at the
//   parent's origin: its size is its size delta and its local position its anchored position.
//
// Units are the parent's local units: reference pixels under a canvas.
#pragma once

#include "platform/scene/component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace engine {

// An axis-aligned rectangle: x, y of its bottom-left corner, width and height.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a point on the border of two touching rects hits both.
  bool Contains(glm::vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  // The overlap of two rects; width or height 0 when they do not meet.
  Rect Intersect(const Rect& other) const;
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<RectTransform>& f);

  // Corners as GetWorldCorners returns them.
  enum Corner { kBottomLeft = 0, kTopLeft = 1, kTopRight = 2, kBottomRight = 3 };

  // Lays the rect out for the first time. Until then setters only store their values, so a
  // template's fields can be filled in any order.
  void Awake() override;

  // Anchors: fractions of the parent rectangle, (0, 0) its bottom left, (1, 1) its top right.
  // Equal min and max pin the pivot to one point of the parent; different values stretch the
  // rect with the parent on that axis. Defaults: both (0.5, 0.5).
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMin(glm::vec2 anchor);
  void SetAnchorMax(glm::vec2 anchor);
  void SetAnchors(glm::vec2 min, glm::vec2 max);

  // The point the rect is placed and scaled about, as fractions of its own size: (0, 0) its
  // bottom left, (0.5, 0.5) its centre (the default).
  glm::vec2 pivot() const { return pivot_; }
  void SetPivot(glm::vec2 pivot);

  // Size minus the anchored share of the parent's size: the plain size for point anchors, and
  // the (usually negative) sum of the insets for stretched anchors. Default (100, 100).
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(glm::vec2 sizeDelta);

  // The pivot's offset from the anchor reference point (the anchors' point, interpolated by the
  // pivot when stretched). Reflects moves made through the Transform since the last layout.
  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 position);

  // The rect's size in its own local units, as of the last layout.
  glm::vec2 size() const { return size_; }
  // Sets the size delta that gives this size within the current parent rectangle. Needs the
  // parent, so it is refused (logged) before Awake.
  void SetSize(glm::vec2 size);

  // The rect in local space, relative to the pivot: x = -pivot.x * width, y = -pivot.y * height.
  Rect rect() const;
  // The four corners in world space (screen pixels under a canvas), in Corner order.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // The smallest axis-aligned world rect holding the four corners.
  Rect WorldRect() const;
  // The world position of the rect's centre, whatever the pivot.
  glm::vec3 WorldCenter() const;
  // True if a screen point (world x, y on the canvas plane) falls inside the rect.
  bool ContainsScreenPoint(glm::vec2 point) const;

  // The RectTransform of the parent object, or null.
  RectTransform* parentRect() const;

  // Lays out this rect from its parent's current rectangle, then every rect below its object.
  // Does nothing before Awake.
  void ForceLayout();

 private:
  // Takes a move made through the Transform since the last layout into the anchored position.
  void AdoptTransformMove();
  // Computes the size and writes the local position from the parent rectangle.
  void Place();
  static void LayoutObjectTree(GameObject& object);
  // The rect of the parent object's RectTransform, or an empty rect at the parent's origin.
  Rect ParentRect() const;
  glm::vec2 AnchorReference(const Rect& parent) const;
  // True (and logged) if a value handed to a setter is not finite.
  bool RejectNonFinite(const char* what, glm::vec2 v) const;

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
  glm::vec2 anchoredPosition_{0.0f, 0.0f};
  glm::vec2 size_{100.0f, 100.0f};
  bool awake_ = false;
  // What the last layout after Awake wrote, to tell a move made through the Transform since.
  bool laidOut_ = false;
  glm::vec2 writtenPosition_{0.0f, 0.0f};
  glm::vec2 writtenReference_{0.0f, 0.0f};
};

}  // namespace engine
