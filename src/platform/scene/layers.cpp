#include "platform/scene/layers.h"

namespace engine {

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int LayerTable::IndexOf(std::string_view name) const {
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
