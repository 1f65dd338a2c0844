// Lines of UTF-8 painted into pictures of white glyphs with their coverage in alpha: SDL2_ttf
// with the game's own fonts on the desktop (text_painter_ttf.cpp), the browser's canvas with
// the same font files in the page (src/web). The text rasterizer caches and uploads what this
// paints; only the painting differs between the two.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brick::app {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  // Font name: "" is the game's default (DejaVu Sans), else the name of a file of the game's
  // Font/ folder without ".ttf" ("DejaVuSans-Bold") or a path to a font file.
  std::string font;
  bool bold = false;
  // Point size at 72 dpi (about the em height in pixels).
  int pointSize = 32;
  // Outline thickness in pixels; 0 for none.
  int outline = 0;
  // Lines longer than this many pixels wrap at spaces; 0 breaks only at '\n'.
  int wrapWidth = 0;
  TextAlign align = TextAlign::Left;
  // Build mipmaps, for text seen at a distance in the world.
  bool mipmaps = false;
};

// RGBA rows of `width` pixels, top row first, no padding.
struct CoveragePicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

struct PaintedText {
  CoveragePicture fill;
  // Empty without an outline; else `outline` pixels larger than the fill on every side.
  CoveragePicture rim;
  // Pixels from one line's top to the next's.
  int lineSkip = 0;
};

class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // False when the painter or the default font could not be opened (logged once).
  bool ok() const;
  // Nothing when `text` cannot be painted in `style`'s font (nor in the default one).
  std::optional<PaintedText> Paint(std::string_view text, const TextStyle& style);

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace brick::app
