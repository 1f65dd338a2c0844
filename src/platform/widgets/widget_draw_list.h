// What a canvas shows this frame, as data: the visible widgets in drawing order, laid out, with
// their screen rects, masks and effective colours. The front end draws from it; tests read it.
//
// Items are back to front: draw them in order. Everything in an item is in screen pixels; the
// widget's own sizes (font size, corner radius, outline width) are in reference pixels and
// become screen pixels when multiplied by `pixelScale`. The list and its pointers are valid
// until the canvas tree or a widget changes; collect a fresh one each frame.
#pragma once

#include "platform/widgets/rect_transform.h"
#include "platform/widgets/widget.h"

#include <glm/vec4.hpp>

#include <string_view>
#include <vector>

namespace engine {

class Canvas;

struct WidgetDrawItem {
  WidgetKind kind;
  // The Text or Image (by `kind`) for the fields not copied here: font, sprite, fill method.
  const Widget* widget;
  // The smallest screen rect holding the widget's corners.
  Rect rect;
  // Screen pixels per reference pixel at this widget.
  float pixelScale;
  // The widget's colour times the tint of an enabled Button on the same object.
  glm::vec4 color;
  // Drawing is cut to `clip` (a scroll view's viewport) when `clipped`.
  bool clipped;
  Rect clip;
  // The filled share of a filled Image; 1 otherwise.
  float fillAmount;
  // The string of a Text; empty for images.
  std::string_view text;
};

// The frame drawn round the focused button: the width of its bars and their distance from the
// button's rect, in reference pixels, and their colour.
inline constexpr float kFocusFrameWidth = 14.0f;
inline constexpr float kFocusFrameGap = 8.0f;
inline constexpr glm::vec4 kFocusFrameColor{1.0f, 0.86f, 0.2f, 1.0f};

// Lays the canvas out and lists its visible widgets. Widgets masked out entirely are left out.
// When the focused button (EventSystem::focused) shows a widget, the list ends with its focus
// frame, drawn over everything: four plain bars in kFocusFrameColor round the rect of the
// button's first widget, kFocusFrameGap clear of it, cut to the same mask.
std::vector<WidgetDrawItem> CollectWidgetDrawList(Canvas& canvas);

}  // namespace engine
