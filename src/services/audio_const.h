// The ids of the game's four sound effects, played with AudioMgr::PlayEffect. Each id is also the
// index of its clip in the sound player's `audioClips`.
#pragma once

namespace brick {

class AudioConst {
 public:
  static constexpr int AudioClick =
      0;  // any button of the start, settings, store and result screens
  static constexpr int AudioBrick = 1;   // the runner picks up a loose brick
  static constexpr int AudioForbid = 2;  // the runner touches a trap while not already hurting
  static constexpr int AudioWin = 3;     // the result screen opens after a won run

  // Number of effects; `audioClips` holds at least this many.
  static constexpr int Count = 4;
};

}  // namespace brick
