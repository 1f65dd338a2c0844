// The ids of the game's sound effects, played with AudioMgr::PlayEffect. Each id is also the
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
  static constexpr int AudioLay = 4;     // a brick laid as road; played higher along a run
  static constexpr int AudioCoin = 5;    // the runner picks up a coin
  static constexpr int AudioFall = 6;    // the runner falls below the course
  static constexpr int AudioLose = 7;    // the run is lost
  static constexpr int AudioChest = 8;   // the chest on the top layer opens
  static constexpr int AudioReveal = 9;  // the lucky draw's reveal lands on the prize

  // Number of effects; `audioClips` holds at least this many.
  static constexpr int Count = 10;
};

}  // namespace brick
