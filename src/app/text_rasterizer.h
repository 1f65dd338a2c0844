// Text to textures: lines of UTF-8 rasterised with SDL2_ttf (DejaVu fonts), one picture per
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

#if BRICK_HAVE_APP

#include "app/texture_atlas.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

struct _TTF_Font;
struct SDL_Surface;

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
  int width = 0;
  int height = 0;
  // 0 without an outline; else `outline` pixels larger than the fill on every side.
  int outlineWidth = 0;
  int outlineHeight = 0;
  // Pixels from one line's top to the next's.
  int lineSkip = 0;
  // Text in the world: RGBA textures of its own (white, coverage in alpha); 0 for screen text.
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

  _TTF_Font* FontFor(const TextStyle& style);
  bool Render(std::string_view text, const TextStyle& style, TextImage& out);
  // Puts the rendered fill (and outline) of screen text into the atlas, making room if needed.
  bool Place(SDL_Surface* fill, SDL_Surface* outline, TextImage& out);
  bool TryPlace(SDL_Surface* fill, SDL_Surface* outline, TextImage& out);
  // Grows the atlas, or once it is at its largest, drops every screen-text entry.
  void MakeRoom();
  static void Free(TextImage& image);

  MipmapBuilder& mipmaps_;
  bool started_ = false;  // TTF_Init succeeded (it counts; each start needs one quit)
  bool ok_ = false;
  struct LoadedFont {
    std::string bytes;  // the file, read by the font while it is open
    _TTF_Font* font = nullptr;
  };
  std::map<std::string, LoadedFont> fonts_;  // by file
  std::map<Key, Entry> entries_;
  uint64_t frame_ = 0;
  TextureAtlas atlas_;
  uint64_t atlasGeneration_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
