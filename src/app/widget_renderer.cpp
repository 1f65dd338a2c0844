#if BRICK_HAVE_APP

#include "app/widget_renderer.h"

#include "app/mipmap_builder.h"
#include "app/shaders.h"
#include "app/text_rasterizer.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "platform/widgets/widget_draw_list.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace brick::app {
namespace {

// DejaVu's line is about 1.164 em high: the point size that gives a line of `pixels`.
int PointSizeForLine(float pixels) {
  return std::max(1, static_cast<int>(std::lround(pixels / 1.164f)));
}

struct Placement {
  TextAlign horizontal = TextAlign::Center;
  int vertical = 0;  // 1 upper, 0 middle, -1 lower
};

Placement Place(engine::TextAlignment alignment) {
  using A = engine::TextAlignment;
  Placement p;
  switch (alignment) {
    case A::UpperLeft:
    case A::MiddleLeft:
    case A::LowerLeft:
      p.horizontal = TextAlign::Left;
      break;
    case A::UpperCenter:
    case A::MiddleCenter:
    case A::LowerCenter:
      p.horizontal = TextAlign::Center;
      break;
    case A::UpperRight:
    case A::MiddleRight:
    case A::LowerRight:
      p.horizontal = TextAlign::Right;
      break;
  }
  switch (alignment) {
    case A::UpperLeft:
    case A::UpperCenter:
    case A::UpperRight:
      p.vertical = 1;
      break;
    case A::MiddleLeft:
    case A::MiddleCenter:
    case A::MiddleRight:
      p.vertical = 0;
      break;
    case A::LowerLeft:
    case A::LowerCenter:
    case A::LowerRight:
      p.vertical = -1;
      break;
  }
  return p;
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

void SetRect(GLint location, const engine::Rect& r) {
  glUniform4f(location, r.x, r.y, r.width, r.height);
}

}  // namespace

WidgetRenderer::WidgetRenderer(TextRasterizer& text, MipmapBuilder& mipmaps)
    : text_(text),
      mipmaps_(mipmaps),
      program_("widget", shaders::kWidgetVertex, shaders::kWidgetFragment) {
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
}

WidgetRenderer::~WidgetRenderer() {
  for (auto& [path, sprite] : sprites_)
    if (sprite.texture) glDeleteTextures(1, &sprite.texture);
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

const WidgetRenderer::Sprite* WidgetRenderer::FindSprite(std::string_view path) {
  auto it = sprites_.find(path);
  if (it == sprites_.end()) {
    Sprite sprite;
    std::string file = engine::Resources::root() + "/" + std::string(path) + ".png";
    int channels = 0;
    stbi_uc* pixels = engine::Resources::IsValidPath(path)
                          ? stbi_load(file.c_str(), &sprite.width, &sprite.height, &channels, 4)
                          : nullptr;
    if (pixels) {
      glGenTextures(1, &sprite.texture);
      glBindTexture(GL_TEXTURE_2D, sprite.texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite.width, sprite.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, pixels);
      mipmaps_.Build(sprite.texture, sprite.width, sprite.height);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      stbi_image_free(pixels);
    } else {
      engine::log::Warning("sprite \"", path, "\": no picture at ", std::string(path),
                           ".png; drawn as a plain shape");
    }
    it = sprites_.emplace(std::string(path), sprite).first;
  }
  return it->second.texture ? &it->second : nullptr;
}

DrawStats WidgetRenderer::Draw(engine::Scene& scene, glm::ivec2 screen) {
  DrawStats stats;
  if (!program_.Use()) return stats;
  glViewport(0, 0, screen.x, screen.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUniform2f(program_.Uniform("uScreen"), static_cast<float>(screen.x),
              static_cast<float>(screen.y));
  glUniform1i(program_.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  for (engine::Canvas* canvas : scene.FindObjectsOfType<engine::Canvas>()) {
    if (!canvas->isActiveAndEnabled()) continue;
    for (const engine::WidgetDrawItem& item : engine::CollectWidgetDrawList(*canvas)) {
      if (item.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::floor(item.clip.x)),
                  static_cast<GLint>(std::floor(item.clip.y)),
                  static_cast<GLsizei>(std::ceil(item.clip.width)),
                  static_cast<GLsizei>(std::ceil(item.clip.height)));
      }
      if (item.kind == engine::WidgetKind::Image) {
        DrawImage(item, stats);
      } else {
        DrawText(item, stats);
      }
      if (item.clipped) glDisable(GL_SCISSOR_TEST);
    }
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  return stats;
}

void WidgetRenderer::DrawQuad(const engine::Rect& quad, const engine::Rect& shape,
                              DrawStats& stats) {
  SetRect(program_.Uniform("uQuad"), quad);
  SetRect(program_.Uniform("uShape"), shape);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++stats.drawCalls;
  stats.triangles += 2;
}

void WidgetRenderer::DrawImage(const engine::WidgetDrawItem& item, DrawStats& stats) {
  const auto& image = static_cast<const engine::Image&>(*item.widget);
  const Sprite* sprite = image.sprite.empty() ? nullptr : FindSprite(image.sprite);
  bool filled = image.type == engine::ImageType::Filled;
  bool radial = filled && image.fillMethod == engine::FillMethod::Radial360;
  if (filled && item.fillAmount <= 0.0f) return;
  engine::Rect shown = image.FilledRect(item.rect);

  glUniform1i(program_.Uniform("uMode"), sprite ? 1 : 0);
  glUniform4f(program_.Uniform("uColor"), item.color.x, item.color.y, item.color.z, item.color.w);
  glUniform1f(program_.Uniform("uRadius"), image.cornerRadius * item.pixelScale);
  glUniform1i(program_.Uniform("uRadial"), radial ? 1 : 0);
  if (radial) {
    glm::vec2 start = RadialStart(image.fillOrigin);
    glUniform2f(program_.Uniform("uRadialStart"), start.x, start.y);
    glUniform1f(program_.Uniform("uRadialAmount"), item.fillAmount);
    glUniform1f(program_.Uniform("uRadialDirection"), image.fillClockwise ? 1.0f : -1.0f);
  }
  if (sprite) {
    // The shown part of the picture: rows run top-down in the file, v up on screen.
    float u0 = (shown.x - item.rect.x) / std::max(item.rect.width, 1e-3f);
    float u1 = (shown.x + shown.width - item.rect.x) / std::max(item.rect.width, 1e-3f);
    float v0 = 1.0f - (shown.y - item.rect.y) / std::max(item.rect.height, 1e-3f);
    float v1 = 1.0f - (shown.y + shown.height - item.rect.y) / std::max(item.rect.height, 1e-3f);
    glUniform4f(program_.Uniform("uUvRect"), u0, v0, u1, v1);
    glBindTexture(GL_TEXTURE_2D, sprite->texture);
    DrawQuad(shown, item.rect, stats);
  } else {
    // A plain bar shrinks as a rounded shape of its own, as progress bars do.
    DrawQuad(shown, shown, stats);
  }
}

void WidgetRenderer::DrawText(const engine::WidgetDrawItem& item, DrawStats& stats) {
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
  int outline =
      text.outline ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * item.pixelScale)))
                   : 0;
  style.outline = outline;
  const TextImage* image = text_.Get(item.text, style);
  if (!image) return;

  float w = static_cast<float>(image->width);
  float h = static_cast<float>(image->height);
  const engine::Rect& r = item.rect;
  float x = place.horizontal == TextAlign::Left     ? r.x
            : place.horizontal == TextAlign::Center ? r.x + (r.width - w) * 0.5f
                                                    : r.x + r.width - w;
  float y = place.vertical > 0    ? r.y + r.height - h
            : place.vertical == 0 ? r.y + (r.height - h) * 0.5f
                                  : r.y;
  // Whole pixels keep the glyphs sharp.
  x = std::round(x);
  y = std::round(y);
  engine::Rect fill{x, y, w, h};
  engine::Rect rim{x - outline, y - outline, static_cast<float>(image->outlineWidth),
                   static_cast<float>(image->outlineHeight)};
  bool hasRim = image->outline != 0;

  glUniform1i(program_.Uniform("uMode"), 2);
  glUniform1i(program_.Uniform("uRadial"), 0);
  glUniform4f(program_.Uniform("uUvRect"), 0.0f, 1.0f, 1.0f, 0.0f);
  auto layer = [&](GLuint texture, engine::Rect at, glm::vec4 color) {
    glUniform4f(program_.Uniform("uColor"), color.x, color.y, color.z, color.w);
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawQuad(at, at, stats);
  };
  float alpha = item.color.w;
  if (text.shadow) {
    glm::vec2 offset = text.shadowOffset * item.pixelScale;
    engine::Rect at = hasRim ? rim : fill;
    at.x += std::round(offset.x);
    at.y += std::round(offset.y);
    glm::vec4 color = text.shadowColor;
    color.w *= alpha;
    layer(hasRim ? image->outline : image->fill, at, color);
  }
  if (hasRim) {
    glm::vec4 color = text.outlineColor;
    color.w *= alpha;
    layer(image->outline, rim, color);
  }
  layer(image->fill, fill, item.color);
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
