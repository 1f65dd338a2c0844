/*
 * Turns shader bodies that carry no version line into a linked GL program and hands out uniform
 * locations from a map filled on demand. The constructor does all the building and ends with
 * either a linked program or id 0, the single mark of failure that the other methods test. Moving
 * passes the id on and leaves 0 behind, so one object at most deletes a program.
 */
#if BRICK_HAVE_GL

#include "app/gl_program.h"

#include "platform/log/log.h"

#include <utility>
#include <vector>

namespace brick::app {
namespace {

// GLES needs default precisions (the scene reads exact floats from its data textures, hence
// highp samplers); desktop GL ignores them.
constexpr std::string_view kPrecision =
    "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
    "precision highp sampler2D;\n";

// GLSL wants the version line before everything else, so the text is put together as version, ES
// precisions, then body. Returns 0 once a failure is logged.
GLuint Compile(std::string_view name, GLenum stage, std::string_view body) {
  std::string source = std::string(GlslVersionLine()) + "\n";
  if (!IsDesktopGl()) source += kPrecision;
  source += body;
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zeroed byte keeps the log a terminated string even if the reported length is 0.
    std::vector<char> log(static_cast<size_t>(length) + 1);
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    engine::log::Error("shader ", name, (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"),
                       ": ", log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

const char* GlslVersionLine() {
  return IsDesktopGl() ? "#version 330 core" : "#version 300 es";
}

GlProgram::GlProgram(std::string_view name, std::string_view vertexSource,
                     std::string_view fragmentSource) {
  // Both stages compile before either result is tested, so one run logs the errors of both.
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (vs && fs) {
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      char log[2048] = {};
      glGetProgramInfoLog(id_, sizeof log, nullptr, log);
      engine::log::Error("shader ", name, ": link failed: ", static_cast<const char*>(log));
      glDeleteProgram(id_);
      id_ = 0;
    }
  }
  // GL keeps a shader that is still attached until its program goes, so a linked program is
  // unharmed by this.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
    uniforms_ = std::move(other.uniforms_);
  }
  return *this;
}

bool GlProgram::Use() const {
  if (!id_) return false;
  glUseProgram(id_);
  return true;
}

GLint GlProgram::Uniform(const char* name) {
  if (!id_) return -1;
  if (auto it = uniforms_.find(std::string_view(name)); it != uniforms_.end()) return it->second;
  GLint location = glGetUniformLocation(id_, name);
  // A location of -1 is stored too, so an absent name is looked up once.
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
