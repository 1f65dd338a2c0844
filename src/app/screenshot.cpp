#if BRICK_HAVE_APP

#include "app/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool WritePng(const std::string& path, glm::ivec2 size, const std::vector<uint8_t>& rgba) {
  if (!stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4)) {
    std::fprintf(stderr, "brickrun: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
