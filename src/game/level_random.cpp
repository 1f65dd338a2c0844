/*
 * Fills a table of 55 numbers from the seed, then makes each draw by subtracting two entries and
 * storing the result back. Every draw changes the state, so skipping or adding one shifts all
 * later draws.
 */
#include "game/level_random.h"

#include <limits>

namespace brick {
namespace {

// 32-bit two's-complement arithmetic, without the undefined behaviour of signed overflow.
int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

int LevelSeed(int level) {
  return static_cast<int32_t>(static_cast<uint32_t>(level) * 987654u);
}

LevelRandom::LevelRandom(int seed) {
  // The smallest int has no positive counterpart, so MBIG stands in for it.
  int32_t a = seed == std::numeric_limits<int32_t>::min() ? MBIG : (seed < 0 ? -seed : seed);
  int32_t mj = MSEED - a;
  table_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so i = 1 to 54 fills each of slots 1 to 54 once.
    int ii = (21 * i) % 55;
    table_[ii] = mk;
    mk = WrapSub(mj, mk);
    if (mk < 0) mk = WrapAdd(mk, MBIG);
    mj = table_[ii];
  }
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i < 56; ++i) {
      table_[i] = WrapSub(table_[i], table_[1 + (i + 30) % 55]);
      if (table_[i] < 0) table_[i] = WrapAdd(table_[i], MBIG);
    }
  }
  inext_ = 0;
  inextp_ = 21;
}

int LevelRandom::Next() {
  if (++inext_ >= 56) inext_ = 1;
  if (++inextp_ >= 56) inextp_ = 1;
  int32_t r = WrapSub(table_[inext_], table_[inextp_]);
  // Keeps MBIG itself out of the results.
  if (r == MBIG) --r;
  if (r < 0) r = WrapAdd(r, MBIG);
  table_[inext_] = r;
  return r;
}

}  // namespace brick
