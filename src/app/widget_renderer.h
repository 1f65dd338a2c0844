// Draws the user-interface canvases over the 3D scene: rounded rectangles and sprites with
// their colour, tint and fill (horizontal, vertical or radial), text with outline and shadow,
// and scroll views cut to their viewport.
//
// Every canvas of a frame is one draw call: each widget becomes quads in one vertex buffer,
// in drawing order, carrying what differs between widgets (colour, shape, mode, fill, the
// viewport that cuts it); pictures come from one atlas of sprites, text from the
// TextRasterizer's atlas. Reads each canvas's widget draw list every frame and keeps only GPU
// copies (sprites by resource path, text in the shared TextRasterizer). Needs a current GL
// context.
#pragma once

#if BRICK_HAVE_GL

#include "app/gl.h"
#include "app/gl_program.h"
#include "app/scene_renderer.h"
#include "app/texture_atlas.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // One corner of a quad, as the widget shader reads it.
  struct Vertex {
    glm::vec2 pixel;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec4 shape;
    glm::vec4 clip;
    glm::vec4 style;  // corner radius, mode, radial share (< 0: none), radial direction
    glm::vec2 radialStart;
  };
  // What a quad looks like apart from where it is.
  struct QuadLook {
    int mode = 0;  // 0 rounded rect, 1 picture, 2 text
    glm::vec4 color{1.0f};
    glm::vec4 uv{0.0f};
    float radius = 0.0f;
    float radialShare = -1.0f;
    float radialDirection = 1.0f;
    glm::vec2 radialStart{0.0f};
  };
  struct Sprite {
    bool found = false;
    AtlasRegion region;
  };

  // Lists the quads of every canvas; false when the text atlas started over or the sprite
  // atlas grew meanwhile (the quads listed before then read stale regions).
  bool CollectQuads(engine::Scene& scene);
  // Text quads whose atlas regions went stale with a later start-over draw nothing: a frame
  // whose text outgrows the whole atlas loses some text rather than showing wrong glyphs.
  void HideStaleText();
  // The sprite of a resource path ("UI/coin" -> <assets>/UI/coin.png); null when there is no
  // such picture (logged once), and the image is drawn as a plain shape instead.
  const Sprite* FindSprite(std::string_view path);
  // Puts a sprite's picture into the atlas, growing it (and placing every sprite again) when it
  // is full; false when there is no picture or no room.
  bool LoadSprite(const std::string& path, Sprite& sprite);
  void GrowPictures();
  void AddImage(const engine::WidgetDrawItem& item);
  void AddText(const engine::WidgetDrawItem& item);
  // One quad; `shape` is the rect the rounded shape fills.
  void AddQuad(const engine::Rect& quad, const engine::Rect& shape, const QuadLook& look);

  TextRasterizer& text_;
  MipmapBuilder& mipmaps_;
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
  size_t bufferCapacity_ = 0;
  std::vector<Vertex> vertices_;
  // The first vertex of each text quad, and the atlas generation its region belongs to.
  std::vector<std::pair<size_t, uint64_t>> textQuads_;
  bool warnedTextFull_ = false;
  glm::vec4 clip_{0.0f};  // the viewport of the item being listed
  TextureAtlas pictures_;
  bool picturesChanged_ = false;
  uint64_t picturesGrown_ = 0;  // times the sprite atlas grew
  std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
