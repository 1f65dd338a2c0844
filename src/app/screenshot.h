// Saving what was drawn: reads the bound framebuffer back and writes it as a PNG file.
#pragma once

#if BRICK_HAVE_GL

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace brick::app {

// The RGBA pixels of the bound framebuffer's `size`, top row first (as image files store them).
std::vector<uint8_t> ReadPixels(glm::ivec2 size);

// Writes RGBA pixels (top row first) as a PNG, whole or not at all (an existing file stays as it
// was on failure); false, with one line on stderr naming the file and why, on failure.
bool WritePng(const std::string& path, glm::ivec2 size, const std::vector<uint8_t>& rgba);

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
