/*
 * Copies a flat vec4 array into a 2D float texture as whole rows plus one partial row,
 * reallocating only when more rows are needed than it holds. An empty upload leaves the old
 * contents in place.
 */
#if BRICK_HAVE_GL

#include "app/data_texture.h"

#include <algorithm>

namespace brick::app {

DataTexture::DataTexture() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

DataTexture::~DataTexture() {
  glDeleteTextures(1, &texture_);
}

void DataTexture::Upload(const glm::vec4* data, size_t count) {
  if (count == 0) return;
  int rows = static_cast<int>((count + kRowTexels - 1) / kRowTexels);
  glBindTexture(GL_TEXTURE_2D, texture_);
  if (rows > rows_) {
    // At least doubling keeps a slowly growing array from reallocating at every step: with 4 rows
    // held, a need for 5 gives 8. Reallocation drops the old texels, so the whole array is written
    // again below.
    rows_ = std::max(rows, rows_ * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRowTexels, rows_, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  int whole = static_cast<int>(count / kRowTexels);
  if (whole > 0)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kRowTexels, whole, GL_RGBA, GL_FLOAT, data);
  int rest = static_cast<int>(count % kRowTexels);
  if (rest > 0)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, whole, rest, 1, GL_RGBA, GL_FLOAT,
                    data + static_cast<size_t>(whole) * kRowTexels);
}

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
