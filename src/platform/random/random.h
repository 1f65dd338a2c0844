// Uniform random numbers from a seedable source.
//
// The core never draws from an unseeded or wall-clock source: a scene's RandomSource is seeded
// by whoever builds the scene (a test, the headless runner's --seed, or the desktop front end,
// which seeds from the clock). The generator is PCG32, so a seed gives the same numbers on every
// compiler and machine.
#pragma once

#include <cstdint>

namespace engine {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform 32-bit value.
  virtual uint32_t NextU32() = 0;

  // Uniform in [0, 1], both ends included.
  float Value();
  // Uniform integer in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // Uniform float in [min, max].
  float Range(float min, float max);
};

// PCG32 (XSH RR): small, fast and statistically sound.
class Pcg32 : public RandomSource {
 public:
  explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t stream = 0xda3e39cb94b95bdbULL);
  void Seed(uint64_t seed, uint64_t stream = 0xda3e39cb94b95bdbULL);
  uint32_t NextU32() override;

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace engine
