// Builds the mipmap levels of RGBA8 textures by drawing each level from the one above it with
// one bilinear sample at the centre of each of its texels, as the GL's own mipmap generation
// does on the software renderer: the levels come out byte for byte the same (brickrun
// check mipmaps compares them). The reason to draw them ourselves is the start-up: the
// software renderer's glGenerateMipmap first builds an internal blit program that its on-disk
// shader cache never keeps, some 100 ms of every launch's first frame, while this builder's
// program is an ordinary one the cache keeps.
//
// Build() leaves the GL state as it found it, so it may be called in the middle of a pass.
// Where the program failed to build (logged), Build() falls back to glGenerateMipmap. Needs a
// current GL 3.3 core (or GLES 3.0) context for its whole life.
#pragma once

#if BRICK_HAVE_GL

#include "app/gl_program.h"

#include "app/gl.h"

namespace brick::app {

class MipmapBuilder {
 public:
  MipmapBuilder();
  ~MipmapBuilder();
  MipmapBuilder(const MipmapBuilder&) = delete;
  MipmapBuilder& operator=(const MipmapBuilder&) = delete;

  // Allocates and fills levels 1 to the last (1x1) of `texture`, a 2D GL_RGBA8 texture whose
  // level 0 is `width` x `height` pixels; the texture's own parameters are left as they were.
  void Build(GLuint texture, int width, int height);

 private:
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint corners_ = 0;
  GLuint framebuffer_ = 0;
  GLuint sampler_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
