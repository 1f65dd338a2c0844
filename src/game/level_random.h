// The level build's seeded generator: Knuth's subtractive method, in the exact form whose draws
// fix every level's template and scene look.
//
// A level number always gives the same draws on every machine: seed with LevelSeed(level) and
// take draws in the build's order. The table arithmetic wraps as 32-bit two's complement, as the
// method's reference form does (seeding overflows for some levels, 195 the first).
#pragma once

#include <array>
#include <cstdint>

namespace brick {

// The build's seed for a level: level × 987654 as a 32-bit product that wraps on overflow.
int LevelSeed(int level);

class LevelRandom {
 public:
  static constexpr int32_t MBIG = 2147483647;
  static constexpr int32_t MSEED = 161803398;

  explicit LevelRandom(int seed);

  // The next draw, in 0 to 2147483646. Seeded with 0 the first is 1559595546; seeded with 987654
  // (level 1) it is 381185700.
  int Next();

 private:
  std::array<int32_t, 56> table_{};  // entry 0 is never used
  int inext_ = 0;
  int inextp_ = 21;
};

}  // namespace brick
