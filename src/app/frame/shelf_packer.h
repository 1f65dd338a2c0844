// Finds room for rectangles in a fixed area, shelf by shelf: the packing behind the texture
// atlases that let a canvas draw all its pictures and text in one call. Plain arithmetic, no GL.
//
// A rectangle goes on the first shelf tall enough with room left, else on a new shelf as tall
// as it below the others. Places never overlap and never leave the area; nothing is freed one
// by one: Clear() empties the whole area.
#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <vector>

namespace brick::app {

class ShelfPacker {
 public:
  // An area of `size` texels; every place starts on a multiple of `alignment` and takes a
  // multiple of it, so mipmap levels up to log2(alignment) keep neighbours apart.
  explicit ShelfPacker(glm::ivec2 size, int alignment = 1);

  // The top-left corner of room for `size`; empty when it fits nowhere (or is not positive).
  std::optional<glm::ivec2> Place(glm::ivec2 size);
  void Clear();
  glm::ivec2 size() const { return size_; }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int used = 0;  // width taken from the left
  };
  int Align(int value) const;

  glm::ivec2 size_;
  int alignment_;
  std::vector<Shelf> shelves_;
  int bottom_ = 0;  // first row below every shelf
};

}  // namespace brick::app
