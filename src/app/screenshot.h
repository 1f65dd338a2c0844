// Saving what was drawn: reads the bound framebuffer back and writes it as a PNG file.
#pragma once

#if BRICK_HAVE_APP

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace brick::app {

// The RGBA pixels of the bound framebuffer's `size`, top row first (as image files store them).
std::vector<uint8_t> ReadPixels(glm::ivec2 size);

// Writes RGBA pixels (top row first) as a PNG; false (and the reason on stderr) on failure.
bool WritePng(const std::string& path, glm::ivec2 size, const std::vector<uint8_t>& rgba);

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
