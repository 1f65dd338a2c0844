// A float texture used as an array of vec4 that shaders read with texelFetch: how the scene's
// draws reach every instance and every mesh vertex of a frame in one call, on GL 3.3 core and
// GLES 3.0 alike (which has no texture buffers). Rows of 1024 texels; element i is at
// (i % 1024, i / 1024), as the shaders' Fetch() reads it. Needs a current GL context.
#pragma once

#if BRICK_HAVE_GL

#include "app/gl.h"

#include <glm/vec4.hpp>

#include <cstddef>

namespace brick::app {

class DataTexture {
 public:
  static constexpr int kRowTexels = 1024;

  DataTexture();
  ~DataTexture();
  DataTexture(const DataTexture&) = delete;
  DataTexture& operator=(const DataTexture&) = delete;

  // Replaces the contents with `count` elements (the texture grows as needed, never shrinks).
  void Upload(const glm::vec4* data, size_t count);
  GLuint texture() const { return texture_; }

 private:
  GLuint texture_ = 0;
  int rows_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
