// The hardest level, built as a fresh game builds it: the stage of the benchmarks that play
// through the worst moments of a run (the busiest frame, the largest spill of shed bricks).
#pragma once

#include "game/game_session.h"

#include <memory>

namespace brick::bench {

// The level with the longest course and the most pickups; it builds template 12.
constexpr int kHardestLevel = 13;

// A session in memory with the hardest level built and its runner placed; null after logging,
// naming `who`, when it could not be built.
std::unique_ptr<GameSession> StartHardestLevel(const char* who);

}  // namespace brick::bench
