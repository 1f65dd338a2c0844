/*
 * Packs pictures on the CPU and uploads each one with its border into a single texture. Add asks
 * the shelf packer for a place first and touches GL only when there is one. The storage is made by
 * the first Add that finds room, and made again under the same texture name once Clear has changed
 * the size. Regions leave the border out and Coordinates divides them by the current size, so
 * neither regions nor coordinates from before a Clear hold after it.
 */
#if BRICK_HAVE_GL

#include "app/texture_atlas.h"

#include <algorithm>
#include <vector>

namespace brick::app {

TextureAtlas::TextureAtlas(Format format, glm::ivec2 size, int padding)
    : format_(format), padding_(std::max(padding, 1)), packer_(size, std::max(padding, 1)) {}

TextureAtlas::~TextureAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void TextureAtlas::Allocate() {
  if (!texture_) glGenTextures(1, &texture_);
  glm::ivec2 size = packer_.size();
  glBindTexture(GL_TEXTURE_2D, texture_);
  if (format_ == Format::Rgba) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // GL's default minifying filter wants mipmaps; with level 0 alone the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  allocated_ = true;
}

void TextureAtlas::Clear(std::optional<glm::ivec2> size) {
  if (size && *size != packer_.size()) {
    packer_ = ShelfPacker(*size, padding_);
    allocated_ = false;
  }
  packer_.Clear();
}

std::optional<AtlasRegion> TextureAtlas::Add(glm::ivec2 size, const uint8_t* rgba, int pitch) {
  glm::ivec2 padded = size + 2 * padding_;
  std::optional<glm::ivec2> at = packer_.Place(padded);
  if (!at) return std::nullopt;
  if (!allocated_) Allocate();
  // The picture with its border, in the atlas's own texel format.
  const int channels = format_ == Format::Rgba ? 4 : 1;
  std::vector<uint8_t> block(static_cast<size_t>(padded.x) * padded.y * channels, 0);
  for (int y = 0; y < padded.y; ++y) {
    // With padding 4 and a height of 16, y 0 to 3 read row 0, y 4 to 19 read rows 0 to 15 and y 20
    // to 23 read row 15. Where clamping changed the value, the texel belongs to the border.
    int sy = std::clamp(y - padding_, 0, size.y - 1);
    bool borderRow = sy != y - padding_;
    for (int x = 0; x < padded.x; ++x) {
      int sx = std::clamp(x - padding_, 0, size.x - 1);
      bool border = borderRow || sx != x - padding_;
      const uint8_t* from = rgba + static_cast<size_t>(sy) * pitch + sx * 4;
      uint8_t* to = block.data() + (static_cast<size_t>(y) * padded.x + x) * channels;
      if (channels == 4) {
        std::copy(from, from + 4, to);
      } else if (!border) {
        *to = from[3];
      }
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are packed tightly, and a one-channel row need not be a multiple of 4 bytes wide, as GL's
  // default alignment expects.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, at->x, at->y, padded.x, padded.y,
                  channels == 4 ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, block.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return AtlasRegion{at->x + padding_, at->y + padding_, size.x, size.y};
}

glm::vec4 TextureAtlas::Coordinates(const AtlasRegion& region, glm::vec2 from, glm::vec2 to) const {
  glm::vec2 size(packer_.size());
  glm::vec2 origin(static_cast<float>(region.x), static_cast<float>(region.y));
  glm::vec2 extent(static_cast<float>(region.width), static_cast<float>(region.height));
  glm::vec2 a = (origin + from * extent) / size;
  glm::vec2 b = (origin + to * extent) / size;
  return {a.x, a.y, b.x, b.y};
}

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
