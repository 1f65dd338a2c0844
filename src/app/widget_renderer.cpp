/*
 * Turns the widgets of a scene's active canvases into one vertex list and draws it in a single
 * call, with pictures and text read from two atlases. Draw has CollectQuads walk the items in
 * order, and AddImage and AddText append quads through AddQuad, which stamps the current clip_ on
 * them. Either atlas can start over during that walk and leave earlier quads with old coordinates.
 * The text atlas's generation and picturesGrown_ reveal this, and the list is then built a second
 * time. Text that is still out of date is hidden.
 */
#if BRICK_HAVE_APP

#include "app/widget_renderer.h"

#include "app/mipmap_builder.h"
#include "app/shaders.h"
#include "app/text_rasterizer.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"
#include "platform/scene/text_anchor.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "platform/widgets/widget_draw_list.h"

#include <stb_image.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace brick::app {
namespace {

// DejaVu's line is about 1.164 em high: the point size that gives a line of `pixels`.
int PointSizeForLine(float pixels) {
  // A line of 24 pixels gives 24 / 1.164 = 20.6, so 21 points; a tiny line still gets size 1
  // rather than 0.
  return std::max(1, static_cast<int>(std::lround(pixels / 1.164f)));
}

struct Placement {
  TextAlign horizontal = TextAlign::Center;
  int vertical = 0;  // 1 upper, 0 middle, -1 lower
};

// Anchor rows count down from the top, so 1 - row turns 0, 1, 2 into 1, 0, -1. Columns index
// kColumns directly and must stay within 0 to 2.
Placement Place(engine::TextAnchor alignment) {
  constexpr TextAlign kColumns[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
  return {kColumns[engine::AnchorColumn(alignment)], 1 - engine::AnchorRow(alignment)};
}

// The unit vector, in screen space, at which a radial fill starts: the middle of its side.
glm::vec2 RadialStart(engine::FillOrigin origin) {
  switch (origin) {
    case engine::FillOrigin::Left:
      return {-1.0f, 0.0f};
    case engine::FillOrigin::Right:
      return {1.0f, 0.0f};
    case engine::FillOrigin::Top:
      return {0.0f, 1.0f};
    case engine::FillOrigin::Bottom:
      break;
  }
  return {0.0f, -1.0f};
}

// Sprites share an atlas that starts at a size for a screen's worth of store icons and may
// grow twice. A border of 4 texels keeps the first two mipmap levels of neighbours apart.
constexpr glm::ivec2 kPictureAtlasSize{1024, 1024};
// Reached from the starting size by way of 2048x1024. LoadSprite stops growing only when the atlas
// has exactly this size.
constexpr glm::ivec2 kLargestPictureAtlasSize{2048, 2048};
constexpr int kPicturePadding = 4;
// Each level halves the border: 4 texels, then 2, then 1. A third level would leave half a texel
// and mix neighbours.
constexpr int kPictureMipmapLevels = 2;
// Nothing is cut outside a scroll view.
constexpr glm::vec4 kNoClip{-1e9f, -1e9f, 1e9f, 1e9f};

}  // namespace

// The vertex array remembers the buffer's name for each attribute, so Draw can replace the
// buffer's storage without describing the attributes again. Locations 0 to 6 have to agree with
// the widget vertex shader.
WidgetRenderer::WidgetRenderer(TextRasterizer& text, MipmapBuilder& mipmaps)
    : text_(text),
      mipmaps_(mipmaps),
      program_("widget", shaders::kWidgetVertex, shaders::kWidgetFragment),
      pictures_(TextureAtlas::Format::Rgba, kPictureAtlasSize, kPicturePadding) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  auto attribute = [](GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, pixel));
  attribute(1, 2, offsetof(Vertex, uv));
  attribute(2, 4, offsetof(Vertex, color));
  attribute(3, 4, offsetof(Vertex, shape));
  attribute(4, 4, offsetof(Vertex, clip));
  attribute(5, 4, offsetof(Vertex, style));
  attribute(6, 2, offsetof(Vertex, radialStart));
  glBindVertexArray(0);
}

WidgetRenderer::~WidgetRenderer() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

// Fails on an invalid path, a missing file, a picture that cannot be decoded, or one that finds no
// room in the largest atlas. When a smaller atlas is full it grows and the load starts over,
// decoding the file again; the recursion ends because the atlas can only grow up to its limit.
bool WidgetRenderer::LoadSprite(const std::string& path, Sprite& sprite) {
  int width = 0, height = 0, channels = 0;
  std::optional<std::string> file;
  if (engine::Resources::IsValidPath(path)) file = engine::Resources::content().Read(path + ".png");
  stbi_uc* pixels =
      file ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file->data()),
                                   static_cast<int>(file->size()), &width, &height, &channels, 4)
           : nullptr;
  if (!pixels) return false;
  std::optional<AtlasRegion> region = pictures_.Add({width, height}, pixels, width * 4);
  stbi_image_free(pixels);
  if (!region && pictures_.size() != kLargestPictureAtlasSize) {
    GrowPictures();
    return LoadSprite(path, sprite);
  }
  if (!region) {
    engine::log::Warning("sprite \"", path, "\": no room left in the sprite atlas");
    return false;
  }
  sprite.region = *region;
  picturesChanged_ = true;
  return true;
}

// Doubles the width when it is not the larger side, otherwise the height. Clearing invalidates the
// regions of all sprites, so those already found are read from their files and placed again. A
// sprite being loaded for the first time still has found false: it is skipped here and placed by
// its own LoadSprite call.
void WidgetRenderer::GrowPictures() {
  glm::ivec2 size = pictures_.size();
  if (size.x <= size.y) {
    size.x *= 2;
  } else {
    size.y *= 2;
  }
  pictures_.Clear(glm::min(size, kLargestPictureAtlasSize));
  ++picturesGrown_;
  for (auto& [path, sprite] : sprites_)
    if (sprite.found) sprite.found = LoadSprite(path, sprite);
}

// A path is tried once. A failure is remembered as an entry with found false, so a missing picture
// costs neither a file read nor a warning on later frames.
const WidgetRenderer::Sprite* WidgetRenderer::FindSprite(std::string_view path) {
  auto it = sprites_.find(path);
  if (it == sprites_.end()) {
    it = sprites_.emplace(std::string(path), Sprite{}).first;
    // Loaded in place: a grow while loading places the sprites already known again.
    it->second.found = LoadSprite(it->first, it->second);
    if (!it->second.found)
      engine::log::Warning("sprite \"", path, "\": no picture at ", std::string(path),
                           ".png; drawn as a plain shape");
  }
  return it->second.found ? &it->second : nullptr;
}

bool WidgetRenderer::CollectQuads(engine::Scene& scene) {
  vertices_.clear();
  textQuads_.clear();
  // Both counters are noted before the first item; if either has moved by the end, quads added
  // earlier may point at texels that now hold something else, and the result is false.
  uint64_t generation = text_.atlasGeneration();
  uint64_t grown = picturesGrown_;
  for (engine::Canvas* canvas : scene.FindObjectsOfType<engine::Canvas>()) {
    if (!canvas->isActiveAndEnabled()) continue;
    for (const engine::WidgetDrawItem& item : engine::CollectWidgetDrawList(*canvas)) {
      // As a scissor box of whole pixels would cut it.
      float x0 = std::floor(item.clip.x);
      float y0 = std::floor(item.clip.y);
      // A clip starting at 10.6 and 20.2 wide runs from 10 to 10 + 21 = 31.
      clip_ = item.clipped ? glm::vec4(x0, y0, x0 + std::ceil(item.clip.width),
                                       y0 + std::ceil(item.clip.height))
                           : kNoClip;
      if (item.kind == engine::WidgetKind::Image) {
        AddImage(item);
      } else {
        AddText(item);
      }
    }
  }
  return text_.atlasGeneration() == generation && picturesGrown_ == grown;
}

// Makes the six vertices of each outdated text quad transparent instead of erasing them, so the
// first-vertex indices in textQuads_ stay right. The warning is given once in the renderer's life,
// not on each frame.
void WidgetRenderer::HideStaleText() {
  if (!warnedTextFull_)
    engine::log::Warning("text: a frame's text does not fit in the text atlas; some not drawn");
  warnedTextFull_ = true;
  for (const auto& [first, generation] : textQuads_) {
    if (generation == text_.atlasGeneration()) continue;
    for (size_t v = first; v < first + 6; ++v) vertices_[v].color.w = 0.0f;
  }
}

// Collecting comes before the mipmaps and the texture bindings because it can load sprites, which
// uploads to the atlas and changes what is bound. It runs again only when the first pass reports
// an atlas that started over.
DrawStats WidgetRenderer::Draw(engine::Scene& scene, glm::ivec2 screen) {
  DrawStats stats;
  if (!program_.Use()) return stats;
  // A text atlas that starts over mid-list has room for one frame's text afterwards.
  if (!CollectQuads(scene) && !CollectQuads(scene)) HideStaleText();
  if (vertices_.empty()) return stats;
  // Mipmaps are rebuilt only after a sprite was placed. The filter is set again each time because
  // the atlas goes back to GL_LINEAR whenever its storage is remade.
  if (picturesChanged_) {
    mipmaps_.Build(pictures_.texture(), pictures_.size().x, pictures_.size().y);
    glBindTexture(GL_TEXTURE_2D, pictures_.texture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kPictureMipmapLevels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    picturesChanged_ = false;
  }
  glViewport(0, 0, screen.x, screen.y);
  // Without a depth test the order of the vertices decides what lies on top, so widgets cover
  // those collected before them.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that blending over an opaque target keeps it opaque: 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUniform2f(program_.Uniform("uScreen"), static_cast<float>(screen.x),
              static_cast<float>(screen.y));
  glUniform1i(program_.Uniform("uPictures"), 0);
  glUniform1i(program_.Uniform("uGlyphs"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, pictures_.texture());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, text_.atlas().texture());
  glActiveTexture(GL_TEXTURE0);

  size_t bytes = vertices_.size() * sizeof(Vertex);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Growth at least doubles, so a slowly growing screen seldom changes the size: with 1000 bytes
  // held, a need of 1200 gives 2000, and a need of 5000 gives 5000. The capacity never shrinks.
  if (bytes > bufferCapacity_) bufferCapacity_ = std::max(bytes, bufferCapacity_ * 2);
  // Fresh storage every frame (orphaning), so the driver need not wait for last frame's draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++stats.drawCalls;
  stats.triangles += vertices_.size() / 3;
  glBindVertexArray(0);
  // The depth test and face culling stay off; later drawing that needs them has to enable them.
  glDisable(GL_BLEND);
  return stats;
}

// `quad` is the area covered and `shape` the rectangle handed to the shader with each vertex; they
// differ when a sprite is partly filled. Six vertices are added per call, a count HideStaleText
// depends on.
void WidgetRenderer::AddQuad(const engine::Rect& quad, const engine::Rect& shape,
                             const QuadLook& look) {
  constexpr glm::vec2 kCorners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  glm::vec4 style(look.radius, static_cast<float>(look.mode), look.radialShare,
                  look.radialDirection);
  glm::vec4 shapeRect(shape.x, shape.y, shape.width, shape.height);
  for (glm::vec2 c : kCorners) {
    Vertex v;
    v.pixel = glm::vec2(quad.x, quad.y) + c * glm::vec2(quad.width, quad.height);
    // Mixing works per axis: corner (1, 0) takes u from uv.z and v from uv.y. The lower left
    // corner therefore gets the first pair and the upper right the second.
    v.uv = glm::mix(glm::vec2(look.uv.x, look.uv.y), glm::vec2(look.uv.z, look.uv.w), c);
    v.color = look.color;
    v.shape = shapeRect;
    v.clip = clip_;
    v.style = style;
    v.radialStart = look.radialStart;
    vertices_.push_back(v);
  }
}

void WidgetRenderer::AddImage(const engine::WidgetDrawItem& item) {
  const auto& image = static_cast<const engine::Image&>(*item.widget);
  const Sprite* sprite = image.sprite.empty() ? nullptr : FindSprite(image.sprite);
  bool filled = image.type == engine::ImageType::Filled;
  bool radial = filled && image.fillMethod == engine::FillMethod::Radial360;
  // The fill amount counts only for filled images; others are drawn whatever it holds.
  if (filled && item.fillAmount <= 0.0f) return;
  engine::Rect shown = image.FilledRect(item.rect);

  QuadLook look;
  // Mode 0 is a plain shape and 1 a picture; AddText uses 2 for glyphs.
  look.mode = sprite ? 1 : 0;
  look.color = item.color;
  look.radius = image.cornerRadius * item.pixelScale;
  if (radial) {
    look.radialStart = RadialStart(image.fillOrigin);
    look.radialShare = item.fillAmount;
    look.radialDirection = image.fillClockwise ? 1.0f : -1.0f;
  }
  if (sprite) {
    // The shown part of the picture: rows run top-down in the file, v up on screen.
    float u0 = (shown.x - item.rect.x) / std::max(item.rect.width, 1e-3f);
    float u1 = (shown.x + shown.width - item.rect.x) / std::max(item.rect.width, 1e-3f);
    // Over the full height v runs from 1 at the bottom to 0 at the top. If only the left 100 of
    // 200 pixels are shown, u runs from 0 to 0.5, so the picture is cut, not squeezed. The 1e-3
    // floor avoids dividing by a zero-sized rectangle.
    float v0 = 1.0f - (shown.y - item.rect.y) / std::max(item.rect.height, 1e-3f);
    float v1 = 1.0f - (shown.y + shown.height - item.rect.y) / std::max(item.rect.height, 1e-3f);
    look.uv = pictures_.Coordinates(sprite->region, {u0, v0}, {u1, v1});
    AddQuad(shown, item.rect, look);
  } else {
    // A plain bar shrinks as a rounded shape of its own, as progress bars do.
    AddQuad(shown, shown, look);
  }
}

// Rasterizes the text at its size on screen, or skips it when a line would be under one pixel,
// then places the image in the widget's rectangle. Up to three layers follow, back to front:
// shadow, outline, fill.
void WidgetRenderer::AddText(const engine::WidgetDrawItem& item) {
  const auto& text = static_cast<const engine::Text&>(*item.widget);
  float linePixels = static_cast<float>(text.fontSize) * item.pixelScale;
  if (text.fontSize < 1 || linePixels < 1.0f) return;
  Placement place = Place(text.alignment);
  TextStyle style;
  style.font = text.font;
  style.bold = text.bold;
  style.pointSize = PointSizeForLine(linePixels);
  style.wrapWidth = std::max(1, static_cast<int>(std::floor(item.rect.width)));
  style.align = place.horizontal;
  // An outline that is switched on stays at least one pixel wide, however small the scale.
  int outline =
      text.outline ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * item.pixelScale)))
                   : 0;
  style.outline = outline;
  const TextImage* image = text_.Get(item.text, style);
  if (!image || !image->inAtlas) return;
  // Read after Get, which may itself start the atlas over; an earlier value would mark this new
  // text as stale.
  uint64_t generation = text_.atlasGeneration();

  float w = static_cast<float>(image->width);
  float h = static_cast<float>(image->height);
  const engine::Rect& r = item.rect;
  float x = place.horizontal == TextAlign::Left     ? r.x
            : place.horizontal == TextAlign::Center ? r.x + (r.width - w) * 0.5f
                                                    : r.x + r.width - w;
  // Screen y runs up, so upper text hangs from the top edge: a rectangle at y 50, 100 high, puts a
  // 30-pixel image at 120. Centred text that is too large sticks out equally on both sides.
  float y = place.vertical > 0    ? r.y + r.height - h
            : place.vertical == 0 ? r.y + (r.height - h) * 0.5f
                                  : r.y;
  // Whole pixels keep the glyphs sharp.
  x = std::round(x);
  y = std::round(y);
  engine::Rect fill{x, y, w, h};
  // The outline's image begins `outline` pixels to the left of and below the fill, so that the two
  // line up.
  engine::Rect rim{x - outline, y - outline, static_cast<float>(image->outlineWidth),
                   static_cast<float>(image->outlineHeight)};
  bool hasRim = image->hasOutline();

  const TextureAtlas& atlas = text_.atlas();
  auto layer = [&](const AtlasRegion& region, engine::Rect at, glm::vec4 color) {
    QuadLook look;
    look.mode = 2;
    look.color = color;
    look.uv = atlas.Coordinates(region, {0.0f, 1.0f}, {1.0f, 0.0f});
    // Noted before AddQuad, while the size of the list is still the index of this quad's first
    // vertex.
    textQuads_.emplace_back(vertices_.size(), generation);
    AddQuad(at, at, look);
  };
  float alpha = item.color.w;
  if (text.shadow) {
    glm::vec2 offset = text.shadowOffset * item.pixelScale;
    // With an outline, the shadow is cast by the outlined shape, as the bare fill would be too
    // thin.
    engine::Rect at = hasRim ? rim : fill;
    at.x += std::round(offset.x);
    at.y += std::round(offset.y);
    glm::vec4 color = text.shadowColor;
    // Shadow and outline keep their own colours but fade with the widget: a shadow alpha of 0.5 at
    // widget alpha 0.4 is drawn at 0.2.
    color.w *= alpha;
    layer(hasRim ? image->outlineRegion : image->fillRegion, at, color);
  }
  if (hasRim) {
    glm::vec4 color = text.outlineColor;
    color.w *= alpha;
    layer(image->outlineRegion, rim, color);
  }
  layer(image->fillRegion, fill, item.color);
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
