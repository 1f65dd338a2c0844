#if BRICK_HAVE_APP

#include "app/text_rasterizer.h"

#include "app/content_folder.h"
#include "app/idle_entries.h"
#include "app/mipmap_builder.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <glm/common.hpp>

#include <algorithm>
#include <iterator>
#include <optional>

namespace brick::app {
namespace {

// The game ships its fonts with its content: a system folder may hold other versions or none.
// The screen-text atlas starts small (most screens show a few dozen strings, well within 512x512)
// and doubles as needed; every texel is memory the GL keeps whether text uses it or not.
constexpr glm::ivec2 kAtlasSize{512, 512};
constexpr glm::ivec2 kLargestAtlasSize{2048, 2048};

// The font's file among the game's fonts (Font/ of FontSource()); a name that is not a plain
// file name gets the default font.
std::string FontFile(const TextStyle& style) {
  std::string name = style.font.empty() ? "DejaVuSans" : style.font;
  if (name.find('/') != std::string::npos || !engine::Resources::IsValidPath(name))
    name = "DejaVuSans";
  if (style.bold && name.find("Bold") == std::string::npos) {
    std::string bold = "Font/" + name + "-Bold.ttf";
    if (FontSource().Exists(bold)) return bold;
  }
  return "Font/" + name + ".ttf";
}

// A mipmapped RGBA texture of white glyphs with their coverage in alpha, for text in the world.
GLuint UploadMipmapped(SDL_Surface* surface, MipmapBuilder& mipmaps) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows may be padded; upload them one by one only when they are.
  if (rgba->pitch == rgba->w * 4) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    for (int y = 0; y < rgba->h; ++y) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, rgba->w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                      static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  mipmaps.Build(texture, rgba->w, rgba->h);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  SDL_FreeSurface(rgba);
  return texture;
}

int WrappedAlign(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Left:
      break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

TextRasterizer::TextRasterizer(MipmapBuilder& mipmaps)
    : mipmaps_(mipmaps), atlas_(TextureAtlas::Format::Coverage, kAtlasSize, 1) {
  if (TTF_Init() != 0) {
    engine::log::Error("text: SDL_ttf failed to start: ", TTF_GetError());
    return;
  }
  started_ = true;
  ok_ = FontFor(TextStyle{}) != nullptr;
}

TextRasterizer::~TextRasterizer() {
  for (auto& [key, entry] : entries_) Free(entry.image);
  for (auto& [file, loaded] : fonts_)
    if (loaded.font) TTF_CloseFont(loaded.font);
  if (started_) TTF_Quit();
}

TTF_Font* TextRasterizer::FontFor(const TextStyle& style) {
  std::string file = FontFile(style);
  auto it = fonts_.find(file);
  if (it == fonts_.end()) {
    it = fonts_.emplace(file, LoadedFont{}).first;
    LoadedFont& loaded = it->second;
    // SDL_ttf reads the font's bytes as it needs them: they stay in the map beside it.
    if (std::optional<std::string> bytes = FontSource().Read(file)) {
      loaded.bytes = std::move(*bytes);
      SDL_RWops* rw =
          SDL_RWFromConstMem(loaded.bytes.data(), static_cast<int>(loaded.bytes.size()));
      loaded.font = rw ? TTF_OpenFontRW(rw, 1, 32) : nullptr;
    }
    if (!loaded.font)
      engine::log::Error("text: cannot open font ", file, " of ", FontSource().Where(), ": ",
                         TTF_GetError());
  }
  if (!it->second.font && file != FontFile(TextStyle{})) return FontFor(TextStyle{});
  return it->second.font;
}

bool TextRasterizer::Render(std::string_view text, const TextStyle& style, TextImage& out) {
  TTF_Font* font = FontFor(style);
  if (!font) return false;
  std::string line(text);
  TTF_SetFontSize(font, std::max(style.pointSize, 1));
  TTF_SetFontWrappedAlign(font, WrappedAlign(style.align));
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  const SDL_Color white{255, 255, 255, 255};
  auto wrap = static_cast<Uint32>(std::max(style.wrapWidth, 0));
  TTF_SetFontOutline(font, 0);
  SDL_Surface* fill = TTF_RenderUTF8_Blended_Wrapped(font, line.c_str(), white, wrap);
  if (!fill) return false;
  SDL_Surface* rim = nullptr;
  if (style.outline > 0) {
    TTF_SetFontOutline(font, style.outline);
    rim = TTF_RenderUTF8_Blended_Wrapped(font, line.c_str(), white, wrap);
    TTF_SetFontOutline(font, 0);
  }
  out.lineSkip = TTF_FontLineSkip(font);
  out.width = fill->w;
  out.height = fill->h;
  if (rim) {
    out.outlineWidth = rim->w;
    out.outlineHeight = rim->h;
  }
  bool placed = true;
  if (style.mipmaps) {
    out.fill = UploadMipmapped(fill, mipmaps_);
    if (rim) out.outline = UploadMipmapped(rim, mipmaps_);
    placed = out.fill != 0;
  } else {
    placed = Place(fill, rim, out);
  }
  SDL_FreeSurface(fill);
  if (rim) SDL_FreeSurface(rim);
  return placed;
}

bool TextRasterizer::TryPlace(SDL_Surface* fill, SDL_Surface* outline, TextImage& out) {
  auto add = [&](SDL_Surface* surface) -> std::optional<AtlasRegion> {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return std::nullopt;
    auto region =
        atlas_.Add({rgba->w, rgba->h}, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
    SDL_FreeSurface(rgba);
    return region;
  };
  std::optional<AtlasRegion> fillRegion = add(fill);
  if (!fillRegion) return false;
  out.fillRegion = *fillRegion;
  if (outline) {
    std::optional<AtlasRegion> outlineRegion = add(outline);
    if (!outlineRegion) return false;
    out.outlineRegion = *outlineRegion;
  }
  out.inAtlas = true;
  return true;
}

bool TextRasterizer::Place(SDL_Surface* fill, SDL_Surface* outline, TextImage& out) {
  if (TryPlace(fill, outline, out)) return true;
  MakeRoom();
  if (TryPlace(fill, outline, out)) return true;
  out.inAtlas = false;
  engine::log::Warning("text: a string of ", fill->w, "x", fill->h,
                       " pixels is larger than the text atlas; not drawn");
  return false;
}

void TextRasterizer::MakeRoom() {
  ++atlasGeneration_;
  if (atlas_.size() != kLargestAtlasSize) {
    atlas_.Clear(glm::min(atlas_.size() * 2, kLargestAtlasSize));
  } else {
    atlas_.Clear();
  }
  // Whatever grew or started over, every region handed out so far is gone.
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = it->second.image.inAtlas ? entries_.erase(it) : std::next(it);
  }
}

const TextImage* TextRasterizer::Get(std::string_view text, const TextStyle& style) {
  if (!ok_ || text.empty()) return nullptr;
  Key key{std::string(text), style.font,      style.bold,  style.pointSize,
          style.outline,     style.wrapWidth, style.align, style.mipmaps};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry entry;
    if (!Render(text, style, entry.image)) {
      Free(entry.image);
      // Remembered as empty so that a string the font cannot render is not retried per frame.
    }
    it = entries_.emplace(std::move(key), entry).first;
  }
  it->second.lastUsed = frame_;
  const TextImage& image = it->second.image;
  return image.fill || image.inAtlas ? &it->second.image : nullptr;
}

void TextRasterizer::Free(TextImage& image) {
  if (image.fill) glDeleteTextures(1, &image.fill);
  if (image.outline) glDeleteTextures(1, &image.outline);
  image = TextImage{};
}

void TextRasterizer::EndFrame(uint64_t maxIdleFrames) {
  ForgetIdle(entries_, frame_, maxIdleFrames, [](Entry& e) { Free(e.image); });
  ++frame_;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
