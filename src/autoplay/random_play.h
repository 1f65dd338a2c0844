// The random player: the choices of a careless person, drawn from a seeded generator of its own.
//
// With random play the bot still acts only through the pointer, but what it does comes from
// here: it holds and lets go in stretches of random length, some stretches following the hold
// policy (the player watching the course) and the rest blind, so it hits hazards, falls and
// loses; it takes the result screen's advertisement or not, closes advertisements early now and
// then, opens the store and draws, and opens the settings screen and flips its switches.
//
// Its numbers come from a PCG32 seeded by the caller and from nothing else: it never draws from
// the scene's random source, so the game's own draws (store prizes, advertisement outcomes,
// full-screen advertisements) stay the game's. The same seed and the same frames give the same
// choices.
#pragma once

#include "platform/random/random.h"

#include <cstdint>

namespace brick::autoplay {

// How likely each choice is. Chances run from 0 to 1; times are simulated seconds.
struct RandomPlayOdds {
  float storeVisit = 0.3f;     // open the store before a run
  float settingsVisit = 0.2f;  // open the settings screen before a run
  int storeTapsAtMost = 4;     // taps in the store before closing it (draws, page turns)
  int switchTapsAtMost = 3;    // switches flipped in one visit of the settings screen
  float resume = 0.6f;         // after a loss, take the advertisement that resumes the run
  int resumesAtMost = 3;       // resumes of one run
  float treble = 0.35f;        // after a win, take the advertisement that trebles the payout
  float closeAdEarly = 0.15f;  // close an advertisement before it ends
  float closeAdBefore = 4.0f;  // ... at a random time up to this long after it opens
  // Each run the player watches the course for a share of its stretches drawn from this range;
  // the other stretches it holds or lets go blindly.
  float attentionLow = 0.3f;
  float attentionHigh = 0.95f;
  float stretchShortest = 0.05f;  // one stretch of watching, holding or letting go
  float stretchLongest = 0.9f;
};

// What the player does in the store on one tap.
enum class StoreTap { Draw, AdDraw, TurnPage, Close };

class RandomPlay {
 public:
  explicit RandomPlay(uint64_t seed, RandomPlayOdds odds = {});

  const RandomPlayOdds& odds() const { return odds_; }

  // True with probability `chance`.
  bool Chance(float chance);
  // A whole number in [1, atMost] (1 when atMost is below 1).
  int Count(int atMost);
  // Which switch of the settings screen to flip next: 0 sound, 1 vibration.
  int PickSwitch();
  // The next tap in the store; `tapsLeft` 0 closes it.
  StoreTap PickStoreTap(int tapsLeft);
  // Seconds after an advertisement opens at which the player closes it, or a negative value
  // when it lets the advertisement run out.
  float AdCloseTime();

  // A new run: draws how attentive the player is during it.
  void BeginRun();
  // Moves the player's current stretch on by a frame of `dt` seconds; true when the player
  // watches the course in this frame (the hold policy decides), false when it acts blindly.
  bool Watches(float dt);
  // In a blind stretch: whether the player holds the screen.
  bool BlindHold() const { return blindHold_; }

 private:
  void NextStretch();

  engine::Pcg32 random_;
  RandomPlayOdds odds_;
  float attention_ = 1.0f;
  float stretchLeft_ = 0.0f;
  bool watching_ = true;
  bool blindHold_ = false;
};

}  // namespace brick::autoplay
