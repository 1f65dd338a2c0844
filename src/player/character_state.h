// The character's animation state, written unchanged into its animator's "Movement" parameter.
#pragma once

#include <cstdint>

namespace brick {

enum class CharacterState : int32_t {
  Run = 1,
  Fail = 2,
  Victory = 3,
  FallDown = 4,
};

}  // namespace brick
