// The page's text painter: the browser's 2D canvas paints the lines with the game's own font
// files, which the page registers as font faces before the game starts (web/brick.js), so the
// glyphs are the desktop's, rasterised by the browser.
#include "app/text_painter.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

extern "C" {
// Paints `text` into the page's text canvas; the fill's size, the rim's (0 without one) and
// the line skip in `sizes` (5 ints). 0 when the font is not known to the page.
int brick_text_paint(const char* family, int pointSize, int outline, int wrapWidth, int align,
                     const char* text, int* sizes);
// Copies the fill (kind 0) or the rim (kind 1) painted last as RGBA rows into `rgba`.
void brick_text_read(int kind, uint8_t* rgba);
int brick_text_has_family(const char* family);
}

namespace brick::app {
namespace {

// The page names each face after its file ("DejaVuSans-Bold" for Font/DejaVuSans-Bold.ttf).
std::string Family(const TextStyle& style) {
  std::string name = style.font.empty() ? "DejaVuSans" : style.font;
  if (name.find('/') != std::string::npos) return "DejaVuSans";  // fonts come from Font/ only
  if (style.bold && name.find("Bold") == std::string::npos &&
      brick_text_has_family((name + "-Bold").c_str()))
    return name + "-Bold";
  if (!brick_text_has_family(name.c_str())) return "DejaVuSans";
  return name;
}

CoveragePicture Read(int kind, int width, int height) {
  CoveragePicture picture{width, height, {}};
  picture.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  brick_text_read(kind, picture.rgba.data());
  return picture;
}

}  // namespace

struct TextPainter::Fonts {};

TextPainter::TextPainter() = default;
TextPainter::~TextPainter() = default;

bool TextPainter::ok() const {
  return brick_text_has_family("DejaVuSans") != 0;
}

std::optional<PaintedText> TextPainter::Paint(std::string_view text, const TextStyle& style) {
  std::string line(text);
  int sizes[5] = {};
  if (!brick_text_paint(Family(style).c_str(), std::max(style.pointSize, 1),
                        std::max(style.outline, 0), std::max(style.wrapWidth, 0),
                        static_cast<int>(style.align), line.c_str(), sizes) ||
      sizes[0] <= 0 || sizes[1] <= 0)
    return std::nullopt;
  PaintedText painted;
  painted.fill = Read(0, sizes[0], sizes[1]);
  if (style.outline > 0 && sizes[2] > 0) painted.rim = Read(1, sizes[2], sizes[3]);
  painted.lineSkip = sizes[4];
  return painted;
}

}  // namespace brick::app
