#if BRICK_HAVE_GL

#include "app/screenshot.h"

#include "app/gl.h"
#include "platform/files/whole_file.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>

namespace brick::app {

std::vector<uint8_t> ReadPixels(glm::ivec2 size) {
  size_t row = static_cast<size_t>(size.x) * 4;
  std::vector<uint8_t> pixels(row * static_cast<size_t>(size.y));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom-up.
  for (int y = 0; y < size.y / 2; ++y) {
    std::swap_ranges(pixels.begin() + static_cast<long>(row * y),
                     pixels.begin() + static_cast<long>(row * (y + 1)),
                     pixels.begin() + static_cast<long>(row * (size.y - 1 - y)));
  }
  // The framebuffer's alpha is not the picture's: an image file should be opaque.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

namespace {

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool WritePng(const std::string& path, glm::ivec2 size, const std::vector<uint8_t>& rgba) {
  // Encoded in memory first, so that the file is written whole or not at all.
  std::vector<unsigned char> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, size.x, size.y, 4, rgba.data(), size.x * 4)) {
    std::fprintf(stderr, "brickrun: cannot encode the picture for %s\n", path.c_str());
    return false;
  }
  std::string error;
  if (!engine::WriteWholeFile(path, png, error)) {
    std::fprintf(stderr, "brickrun: cannot write %s (%s)\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
