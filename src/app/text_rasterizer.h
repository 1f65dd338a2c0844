// Text to textures: lines of UTF-8 rasterised with SDL2_ttf (DejaVu fonts), one texture per
// distinct string and style, cached across frames.
//
// A texture holds white glyphs with their coverage in alpha; the shaders colour them, so one
// texture serves every colour and tint. Styles with an outline get a second texture of the
// outlined glyphs, `outline` pixels larger on every side. Entries not used for a while are
// freed, so a score that changes every frame does not pile up textures.
#pragma once

#if BRICK_HAVE_APP

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

struct _TTF_Font;

namespace brick::app {

class MipmapBuilder;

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

struct TextImage {
  GLuint fill = 0;
  int width = 0;
  int height = 0;
  // 0 without an outline; else `outline` pixels larger than the fill on every side.
  GLuint outline = 0;
  int outlineWidth = 0;
  int outlineHeight = 0;
  // Pixels from one line's top to the next's.
  int lineSkip = 0;
};

class TextRasterizer {
 public:
  // Mipmapped styles have their levels built by `mipmaps`, which must outlive the rasterizer.
  explicit TextRasterizer(MipmapBuilder& mipmaps);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // False when SDL2_ttf or the default font could not be opened (logged once); Get then
  // returns null and text is not drawn.
  bool ok() const { return ok_; }

  // The texture of `text` in `style`; null for empty text or when it cannot be rendered. Valid
  // until EndFrame frees it (after it has gone unused for a while).
  const TextImage* Get(std::string_view text, const TextStyle& style);

  // Frees entries unused during the last `maxIdleFrames` frames.
  void EndFrame(uint64_t maxIdleFrames = 120);

 private:
  struct Entry {
    TextImage image;
    uint64_t lastUsed = 0;
  };
  // The text, then the style's fields in declaration order.
  using Key = std::tuple<std::string, std::string, bool, int, int, int, TextAlign, bool>;

  _TTF_Font* FontFor(const TextStyle& style);
  bool Render(std::string_view text, const TextStyle& style, TextImage& out);
  static void Free(TextImage& image);

  MipmapBuilder& mipmaps_;
  bool started_ = false;  // TTF_Init succeeded (it counts; each start needs one quit)
  bool ok_ = false;
  std::map<std::string, _TTF_Font*> fonts_;  // by file
  std::map<Key, Entry> entries_;
  uint64_t frame_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
