// A linked GLSL program with its uniform locations looked up once and kept.
//
// Shaders are written once for OpenGL 3.3 core and OpenGL ES 3.0: sources start without a
// #version line, and the program adds the version of the context it runs on. A program that
// fails to compile or link logs the driver's message and stays invalid (drawing with it does
// nothing); it never aborts the game.
#pragma once

#if BRICK_HAVE_GL

#include "app/gl.h"

#include <map>
#include <string>
#include <string_view>

namespace brick::app {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool valid() const { return id_ != 0; }
  // Makes it current; false (and nothing bound) when it is invalid.
  bool Use() const;
  // The location of a uniform, -1 if the program has none by that name (the GL ignores -1).
  GLint Uniform(const char* name);

 private:
  GLuint id_ = 0;
  std::map<std::string, GLint, std::less<>> uniforms_;
};

// The "#version" line for the current context: "330 core" on desktop GL, "300 es" on GLES.
const char* GlslVersionLine();

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
