// Easing curves of tweens: how a tween's progress maps to how far its value has gone.
//
// Every curve takes the progress t in [0, 1] (elapsed time over duration) and gives 0 at t = 0
// and exactly 1 at t = 1. OutBack overshoots past 1 before it settles; the others stay in
// [0, 1]. A tween that sets no curve uses Ease::OutQuad.
#pragma once

namespace engine {

enum class Ease {
  Linear,     // constant speed
  InQuad,     // starts slow: t^2
  OutQuad,    // ends slow: 1 - (1 - t)^2; the default
  InOutQuad,  // slow at both ends
  OutCubic,   // ends slower than OutQuad: 1 - (1 - t)^3
  OutBack,    // ends past the target by about 10%, then comes back
};

// The eased progress for progress `t`; t is clamped to [0, 1].
float EaseValue(Ease ease, float t);

}  // namespace engine
