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
// current GL 3.3 core (or GLES 3.0) context from its first Build() to its end.
#pragma once

#if BRICK_HAVE_GL

#include "app/gl_program.h"

#include "app/gl.h"

#include <cstdint>
#include <vector>

namespace brick::app {

// One level of a one-channel picture, row after row with no padding.
struct CoverageLevel {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> texels;
};

// The levels below `top` down to 1x1 (level 1 first), each made from the one above as Build()
// draws it (one bilinear sample at the centre of each texel, rounded to the nearest step), on
// the CPU: for the small pictures of text in the world this is far quicker than drawing each
// level, which makes the driver finish the level above before it can read it.
std::vector<CoverageLevel> CoverageMipmaps(const CoverageLevel& top);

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
  // Makes the program and its quad on the first Build(): a run that never builds a mipmap
  // (a screen without pictures) does not pay the driver's compile.
  void Prepare();

  bool prepared_ = false;
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint corners_ = 0;
  GLuint framebuffer_ = 0;
  GLuint sampler_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
