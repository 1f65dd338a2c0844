// Named physics layers, 0 to 31. Layer 0 is "Default"; the main scene file names the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class LayerTable {
 public:
  static constexpr int kCount = 32;
  LayerTable();
  // Index of the named layer, or -1 if no layer has that name.
  int IndexOf(std::string_view name) const;
  // Name of layer `index`; empty for an unnamed layer.
  const std::string& Name(int index) const;
  void SetName(int index, std::string name);
  // Bit mask of the named layers; unknown names add nothing.
  uint32_t Mask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, kCount> names_;
};

}  // namespace engine
