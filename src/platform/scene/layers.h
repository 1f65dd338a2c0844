// Named physics layers, 0 to 31, and which pairs of layers collide. Layer 0 is "Default"; the
// main scene file names the rest and fills the collision matrix. Every pair collides until told
// otherwise.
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

  // Collision matrix: whether bodies on layers a and b touch. Symmetric.
  bool Collides(int a, int b) const;
  void SetCollides(int a, int b, bool collides);
  // Bit mask of the layers that collide with layer `a`.
  uint32_t CollisionMask(int a) const;

 private:
  std::array<std::string, kCount> names_;
  std::array<uint32_t, kCount> collides_;
};

}  // namespace engine
