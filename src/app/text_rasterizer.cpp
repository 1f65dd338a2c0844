#if BRICK_HAVE_GL

#include "app/text_rasterizer.h"

#include "app/idle_entries.h"
#include "app/mipmap_builder.h"
#include "platform/log/log.h"

#include <glm/common.hpp>

#include <iterator>
#include <optional>

namespace brick::app {
namespace {

// The screen-text atlas starts small (most screens show a few dozen strings, well within 512x512)
// and doubles as needed; every texel is memory the GL keeps whether text uses it or not.
constexpr glm::ivec2 kAtlasSize{512, 512};
constexpr glm::ivec2 kLargestAtlasSize{2048, 2048};

// The coverage of a picture of white glyphs (its alpha).
CoverageLevel CoverageOf(const CoveragePicture& picture) {
  CoverageLevel level{picture.width, picture.height, {}};
  level.texels.reserve(picture.rgba.size() / 4);
  for (size_t i = 3; i < picture.rgba.size(); i += 4) level.texels.push_back(picture.rgba[i]);
  return level;
}

// WebGL has no texture swizzle: there a level goes up as white RGBA with the coverage in alpha.
// Elsewhere it is one channel, a quarter of the memory, read back as white with that alpha.
#if defined(__EMSCRIPTEN__)
void UploadLevel(int level, const CoverageLevel& coverage) {
  std::vector<uint8_t> rgba(coverage.texels.size() * 4, 255);
  for (size_t i = 0; i < coverage.texels.size(); ++i) rgba[i * 4 + 3] = coverage.texels[i];
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, coverage.width, coverage.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba.data());
}
void ReadAsWhite() {}
#else
void UploadLevel(int level, const CoverageLevel& coverage) {
  glTexImage2D(GL_TEXTURE_2D, level, GL_R8, coverage.width, coverage.height, 0, GL_RED,
               GL_UNSIGNED_BYTE, coverage.texels.data());
}
void ReadAsWhite() {
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}
#endif

// A mipmapped texture of the glyphs' coverage, for text in the world. Its levels are made on
// the CPU: drawn by the GL, each of a label's eight or so levels waited for the one above.
GLuint UploadMipmapped(const CoveragePicture& picture) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  CoverageLevel top = CoverageOf(picture);
  UploadLevel(0, top);
  std::vector<CoverageLevel> levels = CoverageMipmaps(top);
  for (size_t i = 0; i < levels.size(); ++i) UploadLevel(static_cast<int>(i) + 1, levels[i]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  ReadAsWhite();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  return texture;
}

}  // namespace

TextRasterizer::TextRasterizer()
    : ok_(painter_.ok()), atlas_(TextureAtlas::Format::Coverage, kAtlasSize, 1) {}

TextRasterizer::~TextRasterizer() {
  for (auto& [key, entry] : entries_) Free(entry.image);
}

bool TextRasterizer::Render(std::string_view text, const TextStyle& style, TextImage& out) {
  std::optional<PaintedText> painted = painter_.Paint(text, style);
  if (!painted) return false;
  const bool hasRim = !painted->rim.rgba.empty();
  out.lineSkip = painted->lineSkip;
  out.width = painted->fill.width;
  out.height = painted->fill.height;
  if (hasRim) {
    out.outlineWidth = painted->rim.width;
    out.outlineHeight = painted->rim.height;
  }
  if (!style.mipmaps) return Place(*painted, out);
  out.fill = UploadMipmapped(painted->fill);
  if (hasRim) out.outline = UploadMipmapped(painted->rim);
  return out.fill != 0;
}

bool TextRasterizer::TryPlace(const PaintedText& painted, TextImage& out) {
  auto add = [&](const CoveragePicture& picture) {
    return atlas_.Add({picture.width, picture.height}, picture.rgba.data(), picture.width * 4);
  };
  std::optional<AtlasRegion> fillRegion = add(painted.fill);
  if (!fillRegion) return false;
  out.fillRegion = *fillRegion;
  if (!painted.rim.rgba.empty()) {
    std::optional<AtlasRegion> outlineRegion = add(painted.rim);
    if (!outlineRegion) return false;
    out.outlineRegion = *outlineRegion;
  }
  out.inAtlas = true;
  return true;
}

bool TextRasterizer::Place(const PaintedText& painted, TextImage& out) {
  if (TryPlace(painted, out)) return true;
  MakeRoom();
  if (TryPlace(painted, out)) return true;
  out.inAtlas = false;
  engine::log::Warning("text: a string of ", painted.fill.width, "x", painted.fill.height,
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

#endif  // BRICK_HAVE_GL
