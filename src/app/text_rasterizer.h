// Text to textures: lines of UTF-8 painted by the TextPainter (DejaVu fonts), one picture per
// distinct string and style, cached across frames.
//
// A picture holds the glyphs' coverage; the shaders colour it, so one picture serves every
// colour and tint. Styles with an outline get a second picture of the outlined glyphs,
// `outline` pixels larger on every side. Text in the world (styles with mipmaps) gets textures
// of its own; the screens' text shares one coverage atlas, so a canvas draws in one call. When
// the atlas is full it doubles, up to 2048x2048, then starts over: every screen-text entry is
// dropped and rendered again when next asked for, and `atlasGeneration()` changes. Entries not used
// for a while are freed, so a score that changes every frame does not pile up pictures.
#pragma once

#if BRICK_HAVE_GL

#include "app/text_painter.h"
#include "app/texture_atlas.h"

#include "app/gl.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace brick::app {

struct TextImage {
  int width = 0;
  int height = 0;
  // 0 without an outline; else `outline` pixels larger than the fill on every side.
  int outlineWidth = 0;
  int outlineHeight = 0;
  // Pixels from one line's top to the next's.
  int lineSkip = 0;
  // Text in the world: textures of its own, read as white with the coverage in alpha; 0 for
  // screen text.
  GLuint fill = 0;
  GLuint outline = 0;
  // Screen text: where the fill and the outline sit in the rasterizer's atlas.
  bool inAtlas = false;
  AtlasRegion fillRegion;
  AtlasRegion outlineRegion;

  bool hasOutline() const { return outlineWidth > 0; }
};

class TextRasterizer {
 public:
  TextRasterizer();
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // False when the painter or the default font could not be opened (logged once); Get then
  // returns null and text is not drawn.
  bool ok() const { return ok_; }

  // The texture of `text` in `style`; null for empty text or when it cannot be rendered. Valid
  // until EndFrame frees it (after it has gone unused for a while).
  const TextImage* Get(std::string_view text, const TextStyle& style);

  // Frees entries unused during the last `maxIdleFrames` frames.
  void EndFrame(uint64_t maxIdleFrames = 120);

  // The coverage atlas of screen text, and a count of its fresh starts: regions handed out
  // before a start are stale.
  const TextureAtlas& atlas() const { return atlas_; }
  uint64_t atlasGeneration() const { return atlasGeneration_; }

 private:
  struct Entry {
    TextImage image;
    uint64_t lastUsed = 0;
  };
  // The text, then the style's fields in declaration order.
  using Key = std::tuple<std::string, std::string, bool, int, int, int, TextAlign, bool>;

  bool Render(std::string_view text, const TextStyle& style, TextImage& out);
  // Puts the rendered fill (and outline) of screen text into the atlas, making room if needed.
  bool Place(const PaintedText& painted, TextImage& out);
  bool TryPlace(const PaintedText& painted, TextImage& out);
  // Grows the atlas, or once it is at its largest, drops every screen-text entry.
  void MakeRoom();
  static void Free(TextImage& image);

  TextPainter painter_;
  bool ok_ = false;
  std::map<Key, Entry> entries_;
  uint64_t frame_ = 0;
  TextureAtlas atlas_;
  uint64_t atlasGeneration_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
