// Draws the user-interface canvases over the 3D scene: rounded rectangles and sprites with
// their colour, tint and fill (horizontal, vertical or radial), text with outline and shadow,
// and scroll views cut to their viewport with the scissor test.
//
// Reads each canvas's widget draw list every frame; keeps only GPU copies (sprite textures by
// resource path, text textures in the shared TextRasterizer). Needs a current GL context.
#pragma once

#if BRICK_HAVE_APP

#include "app/gl_program.h"
#include "app/scene_renderer.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include <map>
#include <string>
#include <string_view>

namespace engine {
class Scene;
struct WidgetDrawItem;
struct Rect;
}  // namespace engine

namespace brick::app {

class MipmapBuilder;
class TextRasterizer;

class WidgetRenderer {
 public:
  // Both must outlive the renderer.
  WidgetRenderer(TextRasterizer& text, MipmapBuilder& mipmaps);
  ~WidgetRenderer();
  WidgetRenderer(const WidgetRenderer&) = delete;
  WidgetRenderer& operator=(const WidgetRenderer&) = delete;

  // Draws every canvas of the scene, in creation order, into the bound framebuffer of
  // `screen` pixels.
  DrawStats Draw(engine::Scene& scene, glm::ivec2 screen);

 private:
  struct Sprite {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
  };
  // The sprite of a resource path ("UI/coin" -> <assets>/UI/coin.png); null when there is no
  // such picture (logged once), and the image is drawn as a plain shape instead.
  const Sprite* FindSprite(std::string_view path);

  void DrawImage(const engine::WidgetDrawItem& item, DrawStats& stats);
  void DrawText(const engine::WidgetDrawItem& item, DrawStats& stats);
  // One textured or shaped quad; `shape` is the rect the rounded shape fills.
  void DrawQuad(const engine::Rect& quad, const engine::Rect& shape, DrawStats& stats);

  TextRasterizer& text_;
  MipmapBuilder& mipmaps_;
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
  std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
