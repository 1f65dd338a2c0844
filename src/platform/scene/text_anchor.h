// Which point of a block of text sits at its reference point: a 3D label's origin, or the same
// point of a widget's rect. Shared by the 3D labels and the widgets' text, which place text the
// same nine ways; templates name the members ("UpperLeft" ... "LowerRight").
#pragma once

namespace engine {

// Vertical position, then horizontal: rows upper, middle, lower; columns left, centre, right.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// The anchor's column, 0 left, 1 centre, 2 right, and its row, 0 upper, 1 middle, 2 lower. A
// value outside the nine (code may cast any number) counts as MiddleCenter.
constexpr int AnchorIndex(TextAnchor anchor) {
  int i = static_cast<int>(anchor);
  return i >= 0 && i < 9 ? i : static_cast<int>(TextAnchor::MiddleCenter);
}
constexpr int AnchorColumn(TextAnchor anchor) {
  return AnchorIndex(anchor) % 3;
}
constexpr int AnchorRow(TextAnchor anchor) {
  return AnchorIndex(anchor) / 3;
}

// Names the nine members for templates; the Describe of each component with a field of this
// type calls it.
void RegisterTextAnchorNames();

}  // namespace engine
