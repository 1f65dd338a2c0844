// The page's sound output: what the game's mixer mixes, played through Web Audio. Until the
// player's first touch unlocks sound (and while the page is hidden) the mixer's sources only
// move on by the frame's time, as in a run without sound.
#pragma once

#include <vector>

namespace brick::web {

class WebAudio {
 public:
  // Unlocks sound on the page's first touch, click or key.
  WebAudio();
  // Once a frame after the step: mixes enough to stay a little ahead of what plays, or moves
  // the sources on by `seconds` when sound cannot play.
  void Pump(double seconds);
  // True while the browser plays what is queued: unlocked, and the page not hidden.
  bool playing() const;

 private:
  std::vector<float> scratch_;
};

}  // namespace brick::web
