#if BRICK_HAVE_APP

#include "app/text_painter.h"

#include "app/content_folder.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace brick::app {
namespace {

// The game ships its fonts with its content: a system folder may hold other versions or none.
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

// Takes the surface (freed here) as packed RGBA rows; empty when it could not be converted.
CoveragePicture TakePicture(SDL_Surface* surface) {
  CoveragePicture picture;
  if (!surface) return picture;
  if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {
    picture.width = rgba->w;
    picture.height = rgba->h;
    size_t row = static_cast<size_t>(rgba->w) * 4;
    picture.rgba.resize(row * static_cast<size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
      std::memcpy(picture.rgba.data() + row * static_cast<size_t>(y),
                  static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
    }
    SDL_FreeSurface(rgba);
  }
  SDL_FreeSurface(surface);
  return picture;
}

}  // namespace

struct TextPainter::Fonts {
  struct Loaded {
    std::string bytes;  // the file, read by the font while it is open
    TTF_Font* font = nullptr;
  };
  bool started = false;  // TTF_Init succeeded (it counts; each start needs one quit)
  std::map<std::string, Loaded> byFile;

  TTF_Font* For(const TextStyle& style) {
    std::string file = FontFile(style);
    auto it = byFile.find(file);
    if (it == byFile.end()) {
      it = byFile.emplace(file, Loaded{}).first;
      Loaded& loaded = it->second;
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
    if (!it->second.font && file != FontFile(TextStyle{})) return For(TextStyle{});
    return it->second.font;
  }
};

TextPainter::TextPainter() : fonts_(std::make_unique<Fonts>()) {
  if (TTF_Init() != 0) {
    engine::log::Error("text: SDL_ttf failed to start: ", TTF_GetError());
    return;
  }
  fonts_->started = true;
  fonts_->For(TextStyle{});
}

TextPainter::~TextPainter() {
  for (auto& [file, loaded] : fonts_->byFile)
    if (loaded.font) TTF_CloseFont(loaded.font);
  if (fonts_->started) TTF_Quit();
}

bool TextPainter::ok() const {
  return fonts_->started && fonts_->For(TextStyle{}) != nullptr;
}

std::optional<PaintedText> TextPainter::Paint(std::string_view text, const TextStyle& style) {
  TTF_Font* font = fonts_->started ? fonts_->For(style) : nullptr;
  if (!font) return std::nullopt;
  std::string line(text);
  TTF_SetFontSize(font, std::max(style.pointSize, 1));
  TTF_SetFontWrappedAlign(font, WrappedAlign(style.align));
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  const SDL_Color white{255, 255, 255, 255};
  auto wrap = static_cast<Uint32>(std::max(style.wrapWidth, 0));
  TTF_SetFontOutline(font, 0);
  PaintedText painted;
  painted.fill = TakePicture(TTF_RenderUTF8_Blended_Wrapped(font, line.c_str(), white, wrap));
  if (painted.fill.rgba.empty()) return std::nullopt;
  if (style.outline > 0) {
    TTF_SetFontOutline(font, style.outline);
    painted.rim = TakePicture(TTF_RenderUTF8_Blended_Wrapped(font, line.c_str(), white, wrap));
    TTF_SetFontOutline(font, 0);
  }
  painted.lineSkip = TTF_FontLineSkip(font);
  return painted;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
