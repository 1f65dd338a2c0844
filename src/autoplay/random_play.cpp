#include "autoplay/random_play.h"

#include <algorithm>

namespace brick::autoplay {

namespace {

// A stream of PCG32 that no other generator of the game uses: even with the game's seed the
// player's numbers are not the game's.
constexpr uint64_t kPlayerStream = 0x5eed0fa11b0a7d5ULL;

}  // namespace

RandomPlay::RandomPlay(uint64_t seed, RandomPlayOdds odds)
    : random_(seed, kPlayerStream), odds_(odds) {}

bool RandomPlay::Chance(float chance) {
  // Value() is in [0, 1] with both ends: a chance of 0 never comes up, a chance of 1 always.
  return chance > 0.0f && random_.Value() <= chance;
}

int RandomPlay::Count(int atMost) {
  return random_.Range(1, std::max(atMost, 1) + 1);
}

int RandomPlay::PickSwitch() {
  return random_.Range(0, 2);
}

StoreTap RandomPlay::PickStoreTap(int tapsLeft) {
  if (tapsLeft <= 0) return StoreTap::Close;
  // Mostly draws: the store is visited to draw. Turning the page makes the next draws bricks.
  int pick = random_.Range(0, 6);
  if (pick < 3) return StoreTap::Draw;
  if (pick < 4) return StoreTap::AdDraw;
  return StoreTap::TurnPage;
}

float RandomPlay::AdCloseTime() {
  if (!Chance(odds_.closeAdEarly)) return -1.0f;
  return random_.Range(0.0f, odds_.closeAdBefore);
}

void RandomPlay::BeginRun() {
  attention_ = random_.Range(odds_.attentionLow, odds_.attentionHigh);
  stretchLeft_ = 0.0f;
}

bool RandomPlay::Watches(float dt) {
  stretchLeft_ -= dt;
  if (stretchLeft_ <= 0.0f) NextStretch();
  return watching_;
}

void RandomPlay::NextStretch() {
  stretchLeft_ = random_.Range(odds_.stretchShortest, odds_.stretchLongest);
  watching_ = Chance(attention_);
  blindHold_ = !watching_ && Chance(0.5f);
}

}  // namespace brick::autoplay
