// How strongly the phone vibrates for each kind of moment in a run. Every vibration is the same
// short pulse; its strength tells a laid brick from a pickup from a hit, so that the frequent
// ones stay in the background and a hit or a loss is felt.
#pragma once

#include <cstdint>

namespace brick {

enum class HapticStrength {
  Soft,    // each brick laid as road: many a second while the player holds
  Light,   // a loose brick or a coin picked up
  Strong,  // a hazard hit, a lost run
};

class MultiHaptic {
 public:
  // The vibrator's amplitude for `strength`, 1 (faintest) to 255 (strongest).
  static constexpr int32_t Amplitude(HapticStrength strength) {
    switch (strength) {
      case HapticStrength::Soft:
        return 40;
      case HapticStrength::Light:
        return 110;
      case HapticStrength::Strong:
        return 255;
    }
    return 255;
  }
};

}  // namespace brick
