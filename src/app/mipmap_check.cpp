/*
 * Compares two mipmap chains for each picture, one drawn by MipmapBuilder and one generated by the
 * driver, byte by byte. The pictures are the decodable PNG files of the game's content followed by
 * seeded noise in odd sizes. Each is uploaded twice, both chains are read back in full, and the
 * first level that differs is reported. All of it needs the GL context of the hidden window that
 * CheckMipmaps opens first.
 */
#if BRICK_HAVE_APP

#include "app/mipmap_check.h"

#include "app/mipmap_builder.h"
#include "app/window.h"
#include "platform/random/random.h"
#include "platform/resources/resources.h"

#include <stb_image.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace brick::app {
namespace {

struct Picture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Files that cannot be read or decoded are skipped without a message. Sorting by name makes the
// report's order independent of the order in which the content lists its files.
std::vector<Picture> AssetPictures() {
  std::vector<Picture> pictures;
  const engine::FileSource& content = engine::Resources::content();
  for (const std::string& file : content.List()) {
    if (!file.ends_with(".png")) continue;
    std::optional<std::string> bytes = content.Read(file);
    if (!bytes) continue;
    Picture picture{content.Where() + "/" + file, 0, 0, {}};
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds, which is why the copy below
    // counts four bytes a pixel.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                            static_cast<int>(bytes->size()), &picture.width,
                                            &picture.height, &channels, 4);
    if (!pixels) continue;
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    pictures.push_back(std::move(picture));
  }
  std::sort(pictures.begin(), pictures.end(),
            [](const Picture& a, const Picture& b) { return a.name < b.name; });
  return pictures;
}

// Noise of the sizes where halving is least regular; seeded, so every run checks the same.
std::vector<Picture> AwkwardPictures() {
  // An odd side does not halve evenly: 301 becomes 150, so each lower texel spans slightly more
  // than two upper ones, and 3 becomes 1.
  const int sizes[][2] = {{1, 1}, {2, 1}, {1, 7}, {3, 3}, {301, 79}, {513, 3}, {255, 257}};
  engine::Pcg32 random(7);
  std::vector<Picture> pictures;
  for (const auto& [w, h] : sizes) {
    Picture picture{"noise " + std::to_string(w) + "x" + std::to_string(h), w, h, {}};
    picture.rgba.resize(static_cast<size_t>(w) * h * 4);
    // Keeps the low byte of each 32-bit draw.
    for (uint8_t& byte : picture.rgba) byte = static_cast<uint8_t>(random.NextU32());
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

// Leaves the new texture bound, which the caller's glGenerateMipmap relies on. Rows of four-byte
// pixels are always a multiple of 4 long, so an alignment of 4 adds no padding.
GLuint Upload(const Picture& picture) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, picture.rgba.data());
  return texture;
}

// Every level's pixels, read through a framebuffer (GLES has no glGetTexImage).
std::vector<std::vector<uint8_t>> Levels(GLuint texture, int width, int height) {
  std::vector<std::vector<uint8_t>> levels;
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Walks the same sizes as the builder, with the shorter side held at 1: a 1x7 picture is read as
  // 1x7, 1x3 and 1x1. The test comes after the read, so a 1x1 picture still yields its one level.
  for (int level = 0, w = width, h = height;; ++level) {
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                           level);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    levels.push_back(std::move(pixels));
    if (w == 1 && h == 1) break;
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  return levels;
}

// The first level where the two textures differ, or -1.
int FirstDifferentLevel(const Picture& picture, MipmapBuilder& builder) {
  GLuint ours = Upload(picture);
  builder.Build(ours, picture.width, picture.height);
  GLuint drivers = Upload(picture);
  glGenerateMipmap(GL_TEXTURE_2D);
  auto a = Levels(ours, picture.width, picture.height);
  auto b = Levels(drivers, picture.width, picture.height);
  glDeleteTextures(1, &ours);
  glDeleteTextures(1, &drivers);
  // Both lists have the same length, as they come from the same size. The lowest differing level
  // is the useful one, because the builder draws each level from the one above and an early
  // difference can carry down.
  for (size_t level = 0; level < a.size(); ++level)
    if (a[level] != b[level]) return static_cast<int>(level);
  return -1;
}

}  // namespace

int CheckMipmaps(std::ostream& out, std::ostream& err) {
  auto window = AppWindow::Open({.width = 64, .height = 64, .hidden = true, .vsync = false});
  if (!window) return 1;
  std::vector<Picture> pictures = AssetPictures();
  // The awkward sizes alone prove nothing about the game's own pictures.
  if (pictures.empty()) {
    err << "brickrun: no pictures under " << engine::Resources::root() << "\n";
    return 1;
  }
  for (Picture& picture : AwkwardPictures()) pictures.push_back(std::move(picture));
  // Declared after the window, so it is destroyed before it and can still delete its GL objects in
  // a live context. Sharing one builder also means its program is built once for all pictures.
  MipmapBuilder builder;
  int differing = 0;
  for (const Picture& picture : pictures) {
    int level = FirstDifferentLevel(picture, builder);
    if (level < 0) continue;
    ++differing;
    out << picture.name << " (" << picture.width << "x" << picture.height << "): level " << level
        << " differs\n";
  }
  out << "mipmaps: " << pictures.size() - differing << " of " << pictures.size()
      << " pictures match the driver's own\n";
  return differing ? 1 : 0;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
