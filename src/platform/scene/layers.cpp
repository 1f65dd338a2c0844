/*
 * Stores layer names beside a bit matrix in which bit b of row a tells whether layers a and b
 * collide. Out-of-range indices read as empty or not colliding, and writes to them are ignored.
 */
#include "platform/scene/layers.h"

namespace engine {

LayerTable::LayerTable() {
  collides_.fill(~0u);
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int LayerTable::IndexOf(std::string_view name) const {
  // Skipping unnamed layers makes an empty name give -1; of duplicate names the lowest index wins.
  for (int i = 0; i < kCount; ++i)
    if (!names_[i].empty() && names_[i] == name) return i;
  return -1;
}

const std::string& LayerTable::Name(int index) const {
  static const std::string empty;
  if (index < 0 || index >= kCount) return empty;
  return names_[index];
}

void LayerTable::SetName(int index, std::string name) {
  if (index < 0 || index >= kCount) return;
  names_[index] = std::move(name);
}

uint32_t LayerTable::Mask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (auto n : names) {
    int i = IndexOf(n);
    if (i >= 0) mask |= 1u << i;
  }
  return mask;
}

}  // namespace engine

namespace engine {

bool LayerTable::Collides(int a, int b) const {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
  return (collides_[a] >> b) & 1u;
}

void LayerTable::SetCollides(int a, int b, bool collides) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
  // Collides reads row a alone, so both rows must change together: clearing the pair 0 and 5 drops
  // bit 5 of row 0 and bit 0 of row 5.
  if (collides) {
    collides_[a] |= 1u << b;
    collides_[b] |= 1u << a;
  } else {
    collides_[a] &= ~(1u << b);
    collides_[b] &= ~(1u << a);
  }
}

uint32_t LayerTable::CollisionMask(int a) const {
  if (a < 0 || a >= kCount) return 0;
  return collides_[a];
}

}  // namespace engine
