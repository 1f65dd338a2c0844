#if BRICK_HAVE_GL

#include "app/mipmap_builder.h"

#include <algorithm>
#include <cmath>

namespace brick::app {
namespace {

// The level is drawn as one quad over the whole viewport, texture coordinates 0 to 1 across
// it, read with a plain filtered sample: the same draw the driver's own generation makes.
constexpr char kVertex[] = R"(
layout(location = 0) in vec2 aCorner;
out vec2 vUv;
void main() {
  vUv = aCorner;
  gl_Position = vec4(aCorner * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr char kFragment[] = R"(
in vec2 vUv;
uniform sampler2D uSource;
out vec4 oColor;
void main() {
  oColor = texture(uSource, vUv);
}
)";

GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

void SetEnabled(GLenum capability, bool enabled) {
  if (enabled) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

// The state Build() changes, noted when made and put back when it goes.
class SavedState {
 public:
  SavedState()
      : program_(Integer(GL_CURRENT_PROGRAM)),
        vao_(Integer(GL_VERTEX_ARRAY_BINDING)),
        framebuffer_(Integer(GL_DRAW_FRAMEBUFFER_BINDING)),
        activeTexture_(Integer(GL_ACTIVE_TEXTURE)),
        blend_(glIsEnabled(GL_BLEND)),
        scissor_(glIsEnabled(GL_SCISSOR_TEST)),
        cull_(glIsEnabled(GL_CULL_FACE)),
        depth_(glIsEnabled(GL_DEPTH_TEST)) {
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glActiveTexture(GL_TEXTURE0);
    texture_ = Integer(GL_TEXTURE_BINDING_2D);
    sampler_ = Integer(GL_SAMPLER_BINDING);
  }
  ~SavedState() {
    glBindSampler(0, static_cast<GLuint>(sampler_));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glActiveTexture(static_cast<GLenum>(activeTexture_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
    glBindVertexArray(static_cast<GLuint>(vao_));
    glUseProgram(static_cast<GLuint>(program_));
    SetEnabled(GL_BLEND, blend_);
    SetEnabled(GL_SCISSOR_TEST, scissor_);
    SetEnabled(GL_CULL_FACE, cull_);
    SetEnabled(GL_DEPTH_TEST, depth_);
  }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  GLint program_, vao_, framebuffer_, activeTexture_;
  GLint texture_ = 0;
  GLint sampler_ = 0;
  GLint viewport_[4] = {};
  bool blend_, scissor_, cull_, depth_;
};

// WebGL keeps a framebuffer from drawing into a level outside the texture's level range, so
// in a page the levels cannot be drawn one from the other: the browser's own mipmap
// generation builds them (it has no start-up cost to avoid).
#if defined(__EMSCRIPTEN__)
constexpr bool kDrawLevels = false;
#else
constexpr bool kDrawLevels = true;
#endif

// The size of the level below one of `size` pixels, as the GL halves it.
int Half(int size) {
  return std::max(size / 2, 1);
}

// Where texel `i` of a level `size` texels across samples the level above, of `above`
// texels: the two texels around its centre and the share of the second.
struct Tap {
  int first = 0;
  int second = 0;
  float share = 0.0f;
};

Tap TapAt(int i, int size, int above) {
  float at =
      (static_cast<float>(i) + 0.5f) * static_cast<float>(above) / static_cast<float>(size) - 0.5f;
  float whole = std::floor(at);
  auto first = static_cast<int>(whole);
  // Clamped to the edge, as the builder's sampler is.
  return {std::clamp(first, 0, above - 1), std::clamp(first + 1, 0, above - 1), at - whole};
}

CoverageLevel HalfOf(const CoverageLevel& above) {
  CoverageLevel level{Half(above.width), Half(above.height), {}};
  level.texels.resize(static_cast<size_t>(level.width) * static_cast<size_t>(level.height));
  auto texel = [&](int x, int y) {
    return static_cast<float>(above.texels[static_cast<size_t>(y) * above.width + x]);
  };
  for (int y = 0; y < level.height; ++y) {
    Tap v = TapAt(y, level.height, above.height);
    for (int x = 0; x < level.width; ++x) {
      Tap u = TapAt(x, level.width, above.width);
      float top =
          texel(u.first, v.first) + (texel(u.second, v.first) - texel(u.first, v.first)) * u.share;
      float bottom = texel(u.first, v.second) +
                     (texel(u.second, v.second) - texel(u.first, v.second)) * u.share;
      level.texels[static_cast<size_t>(y) * level.width + x] =
          static_cast<uint8_t>(std::lround(top + (bottom - top) * v.share));
    }
  }
  return level;
}

}  // namespace

std::vector<CoverageLevel> CoverageMipmaps(const CoverageLevel& top) {
  std::vector<CoverageLevel> levels;
  const CoverageLevel* above = &top;
  while (above->width > 1 || above->height > 1) {
    levels.push_back(HalfOf(*above));
    above = &levels.back();
  }
  return levels;
}

MipmapBuilder::MipmapBuilder() = default;

void MipmapBuilder::Prepare() {
  prepared_ = true;
  program_ = GlProgram("mipmap", kVertex, kFragment);
  if (!program_.valid()) return;
  // The corners in the order of a triangle fan, as the driver's own blit draws them.
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 1};
  GLint vao = Integer(GL_VERTEX_ARRAY_BINDING);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &corners_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(static_cast<GLuint>(vao));
  glGenFramebuffers(1, &framebuffer_);
  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLint program = Integer(GL_CURRENT_PROGRAM);
  program_.Use();
  glUniform1i(program_.Uniform("uSource"), 0);
  glUseProgram(static_cast<GLuint>(program));
}

MipmapBuilder::~MipmapBuilder() {
  if (sampler_) glDeleteSamplers(1, &sampler_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (corners_) glDeleteBuffers(1, &corners_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void MipmapBuilder::Build(GLuint texture, int width, int height) {
  if (width <= 0 || height <= 0) return;
  SavedState saved;
  if (!prepared_) Prepare();
  glBindTexture(GL_TEXTURE_2D, texture);
  if (!program_.valid() || !kDrawLevels) {
    glGenerateMipmap(GL_TEXTURE_2D);
    return;
  }
  GLint baseLevel = 0, maxLevel = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &baseLevel);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
  program_.Use();
  glBindVertexArray(vao_);
  glBindSampler(0, sampler_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  // Each level is drawn reading only the one above: the texture's level range is narrowed to
  // that level, so the level being drawn is not also being read.
  for (int level = 1, w = width, h = height; w > 1 || h > 1; ++level) {
    w = Half(w);
    h = Half(h);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                           level);
    glViewport(0, 0, w, h);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  }
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, baseLevel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, maxLevel);
}

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
