// One texture shared by many small pictures, so that everything a canvas shows draws in one
// call: store icons in an RGBA atlas, the text of the screens in a one-channel (coverage)
// atlas. Each picture gets a border of `padding` texels around it, so that filtering (and, in
// the RGBA atlas, the first few mipmap levels) never reads a neighbour.
//
// Pictures are never removed one by one: when the atlas is full its owner grows it or clears
// it, and places again what it still needs. Needs a current GL context for its whole life.
#pragma once

#if BRICK_HAVE_GL

#include "app/frame/shelf_packer.h"
#include "app/gl.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>

namespace brick::app {

// Where a picture sits in an atlas, in texels of level 0 (rows top-down as in the file).
struct AtlasRegion {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class TextureAtlas {
 public:
  enum class Format { Rgba, Coverage };
  // An atlas of `size` texels is made on the first Add; `padding` is also the alignment.
  TextureAtlas(Format format, glm::ivec2 size, int padding);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // Copies a picture of `size` (RGBA8 rows, top row first, `pitch` bytes apart) in; a coverage
  // atlas keeps the alpha channel. The border repeats the picture's edge in an RGBA atlas (as a
  // texture clamped to its edge reads) and is clear in a coverage atlas. Empty when full.
  std::optional<AtlasRegion> Add(glm::ivec2 size, const uint8_t* rgba, int pitch);
  // Forgets every picture; with `size`, the atlas takes that size (its texels are undefined
  // until pictures are added again).
  void Clear(std::optional<glm::ivec2> size = std::nullopt);

  GLuint texture() const { return texture_; }
  glm::ivec2 size() const { return packer_.size(); }
  // The texture coordinates (u0, v0, u1, v1) of shares `from` to `to` of a region, rows running
  // top-down in v.
  glm::vec4 Coordinates(const AtlasRegion& region, glm::vec2 from, glm::vec2 to) const;

 private:
  void Allocate();

  Format format_;
  int padding_;
  ShelfPacker packer_;
  GLuint texture_ = 0;
  bool allocated_ = false;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
