// The save drill: the game's saves made as fast as they can be, to be killed at any moment.
//
// The drill makes the saves the game makes, through the same calls: coins change
// (PlayerSaver::SetCoin), a level is won (PlayerSaver::SaveFinish: the level, its payout and its
// score in one transaction), a lucky draw takes its price
// and buys a skin or brick style, which is then used (Global::BuySkin then Global::UseSkin, and
// the same for bricks), an owned item is chosen in the store (Global::UseSkin / UseBrick), and
// sound and vibration are switched (SettingSaver). When a draw finds every item of its kind owned,
// the player starts over: every saved value is removed, as `prefs reset` does, and the ownership
// record is loaded again from the empty store.
//
// Each save is written to a journal around the call: a "save" line before it, naming the key and
// the value it is about to store, and an "ack" line after it returns, with the value the store
// now reads back. Each line is flushed before the drill goes on, so a process killed at any point
// leaves a journal that tells what was acknowledged and what may have been committed without an
// acknowledgement. The journal's lines (each ends with ';', so that a line cut short by a kill
// can be told apart):
//
//   drill seed=S;        the store is open and the ownership record loaded
//   save KEY=VALUE;      KEY is about to hold VALUE
//   ack KEY=VALUE;       the save returned; the store reads VALUE under KEY
//   save finish LevelId=L Coin=C Score=S;   a won level: the three keys are about to hold these,
//   ack finish LevelId=L Coin=C Score=S;    all together, and the store reads them back
//   save reset;          every saved value is about to be removed
//   ack reset;           the store is empty
//
// Values are written as the store lists them: integers in decimal, id lists as their text
// ("0|5|12"). The checker of this journal is in save_check.h.
#pragma once

#include "platform/prefs/preference_store.h"

#include <array>
#include <cstdint>
#include <ostream>

namespace brick {

// A key the drill writes and the kind of entry the game keeps under it.
struct SaveDrillKey {
  const char* key;
  engine::PrefKind kind;
};

// Every key the drill writes.
extern const std::array<SaveDrillKey, 9> kSaveDrillKeys;

// The name of the won level's save on the journal's lines.
constexpr const char* kFinishStep = "finish";

// Runs the drill on the current store (engine::Prefs::Current(), opened by the caller as the
// game opens it) with draws seeded by `seed`. Stops after the step that makes the `saves`-th
// save (a draw makes up to three), or runs until the process is killed when `saves` is negative.
// Returns 0, or 1 when a save does not read back as written (the message on `err` names the key and
// both values; the journal has no "ack" for it).
int RunSaveDrill(uint64_t seed, long saves, std::ostream& journal, std::ostream& err);

}  // namespace brick
