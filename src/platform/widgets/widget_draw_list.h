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

// The frame drawn behind the focused button: how far it reaches past the button's image on each
// side, in reference pixels, and its colour.
inline constexpr float kFocusFrameWidth = 12.0f;
inline constexpr glm::vec4 kFocusFrameColor{1.0f, 0.86f, 0.2f, 1.0f};

// Lays the canvas out and lists its visible widgets. Widgets masked out entirely are left out.
// Just before the first image on the focused button's object (EventSystem::focused) comes its
// focus frame: the same item grown by kFocusFrameWidth and in kFocusFrameColor.
std::vector<WidgetDrawItem> CollectWidgetDrawList(Canvas& canvas);

}  // namespace engine
