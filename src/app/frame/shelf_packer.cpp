/*
 * Rounds each request up to the alignment, then takes the first shelf with room or opens one at
 * the bottom. Offsets and shelf heights therefore stay multiples of the alignment.
 */
#include "app/frame/shelf_packer.h"

#include <algorithm>

namespace brick::app {

ShelfPacker::ShelfPacker(glm::ivec2 size, int alignment)
    : size_(size), alignment_(std::max(alignment, 1)) {}

int ShelfPacker::Align(int value) const {
  // Integer division rounds up: with alignment 4, 5 becomes 8 and 8 stays 8. The constructor's
  // minimum of 1 prevents division by zero.
  return (value + alignment_ - 1) / alignment_ * alignment_;
}

std::optional<glm::ivec2> ShelfPacker::Place(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return std::nullopt;
  int width = Align(size.x);
  int height = Align(size.y);
  if (width > size_.x || height > size_.y) return std::nullopt;
  for (Shelf& shelf : shelves_) {
    if (shelf.height >= height && shelf.used + width <= size_.x) {
      glm::ivec2 at{shelf.used, shelf.y};
      shelf.used += width;
      return at;
    }
  }
  if (bottom_ + height > size_.y) return std::nullopt;
  shelves_.push_back({bottom_, height, width});
  bottom_ += height;
  return glm::ivec2{0, shelves_.back().y};
}

void ShelfPacker::Clear() {
  shelves_.clear();
  bottom_ = 0;
}

}  // namespace brick::app
