// A line or block of text placed in the world (the multiplier labels on the finish tower).
//
// The text lies in its object's local x-y plane and reads left to right along +x, lines going
// down along -y, for a viewer looking along the object's forward axis (+z). The anchor picks the
// point of the text block that sits at the object's origin; the alignment lines up the lines of
// a block of several. The front end rasterises the glyphs; the object's scale scales the text.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/text_anchor.h"

#include <glm/vec4.hpp>

#include <string>

namespace engine {

enum class LabelAlignment { Left, Center, Right };

class TextLabel3D : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<TextLabel3D>& f);

  // UTF-8; '\n' starts a new line.
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  // Height of one line in the object's local units, above 0; 0.1 by default.
  float characterSize() const { return characterSize_; }
  void SetCharacterSize(float size);

  // RGBA in 0..1; white by default.
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }

  // MiddleCenter and Center by default.
  TextAnchor anchor() const { return anchor_; }
  void SetAnchor(TextAnchor anchor) { anchor_ = anchor; }
  LabelAlignment alignment() const { return alignment_; }
  void SetAlignment(LabelAlignment alignment) { alignment_ = alignment; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class RenderSettings;

  std::string text_;
  float characterSize_ = 0.1f;
  glm::vec4 color_{1.0f};
  TextAnchor anchor_ = TextAnchor::MiddleCenter;
  LabelAlignment alignment_ = LabelAlignment::Center;
  size_t liveIndex_ = 0;
};

}  // namespace engine
