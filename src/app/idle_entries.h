// How the front end's GPU caches forget what the screen stopped showing: every entry carries the
// frame it was last used in, and one that has gone unused for longer than the cache allows is
// freed and dropped. A header-only helper of src/app, for maps whose values have `lastUsed`.
#pragma once

#include <cstdint>

namespace brick::app {

// Calls `release(entry)` on every entry of `entries` last used more than `maxIdleFrames` frames
// before `frame`, then erases it. `release` may be a no-op when the entry owns nothing.
template <class Map, class Release>
void ForgetIdle(Map& entries, uint64_t frame, uint64_t maxIdleFrames, Release&& release) {
  for (auto it = entries.begin(); it != entries.end();) {
    if (frame - it->second.lastUsed > maxIdleFrames) {
      release(it->second);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace brick::app
