/*
 * Turns raw 32-bit draws from NextU32() into floats and ranged integers, and supplies a PCG32
 * generator whose seed and stream fix the sequence.
 */
#include "platform/random/random.h"

namespace engine {

float RandomSource::Value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come up.
  uint32_t bits = NextU32() >> 8;
  return static_cast<float>(bits) / 16777215.0f;
}

int RandomSource::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  // For a span of 10 the limit is 4294967290, so the top six draws are redrawn.
  uint64_t v;
  do {
    v = NextU32();
  } while (v >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(v % span));
}

float RandomSource::Range(float min, float max) {
  float t = Value();
  return min + (max - min) * t;
}

Pcg32::Pcg32(uint64_t seed, uint64_t stream) {
  Seed(seed, stream);
}

void Pcg32::Seed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  // The increment must be odd for the full 2^64 period; the shift drops the stream's top bit.
  inc_ = (stream << 1u) | 1u;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t Pcg32::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask keeps the left shift at 0, not an undefined 32, when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace engine
