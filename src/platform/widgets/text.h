// A line or block of text drawn inside its rect.
//
// Plain data for the front end, which shapes and rasterises the glyphs: the text is UTF-8, the
// font size is in reference pixels (the canvas scales it with everything else), and the outline
// and shadow give the bold, readable look of a casual game over a busy 3D scene. Text does not
// catch the pointer unless raycastTarget is set, so a label on a button never hides the button.
#pragma once

#include "platform/scene/text_anchor.h"
#include "platform/widgets/widget.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {

class Text : public Widget {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<Text>& f);

  Text() { raycastTarget = false; }

  WidgetKind kind() const override { return WidgetKind::Text; }

  // UTF-8; "\n" breaks a line, and the front end wraps longer lines at spaces.
  std::string text;
  // A font name the front end resolves ("" is the game's default font).
  std::string font;
  // Height of a line in reference pixels; below 1 nothing is drawn.
  int fontSize = 40;
  // Where the text sits in its rect.
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;

  // A rim around every glyph, `outlineWidth` reference pixels wide.
  bool outline = false;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float outlineWidth = 3.0f;

  // A copy of the glyphs drawn below them, offset in reference pixels (y up).
  bool shadow = false;
  glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
  glm::vec2 shadowOffset{3.0f, -3.0f};
};

}  // namespace engine
