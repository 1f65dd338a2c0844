// The player's saved settings: sound effects, vibration, the hold-toggle assist, and the desktop
// window's size and full-screen state.
//
// Stateless, over engine::Prefs::Current() like PlayerSaver. A flag is stored as 1 (on) or 0
// (off); any stored value above 0 reads as on. Sound and vibration default to on; the assist
// and full screen to off.
#pragma once

namespace brick::GameSaveData {

// The desktop window as the player left it; a side of 0 means none saved.
struct WindowState {
  int width = 0;
  int height = 0;
  bool fullscreen = false;
};

class SettingSaver {
 public:
  static constexpr const char* kAudioKey = "SettingAudio";
  static constexpr const char* kVibrateKey = "SettingVibrate";
  // The assist for players who cannot hold: a tap starts laying, the next tap stops it.
  static constexpr const char* kHoldToggleKey = "SettingHoldToggle";
  static constexpr const char* kWindowWidthKey = "WindowWidth";
  static constexpr const char* kWindowHeightKey = "WindowHeight";
  static constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

  // Window sides outside this range, in pixels, read as none saved.
  static constexpr int kMinWindowSide = 120;
  static constexpr int kMaxWindowSide = 16384;

  static bool IsAudioOpen();
  static void SetAudioOpen(bool open);
  static bool IsVibrateOpen();
  static void SetVibrateOpen(bool open);
  static bool IsHoldToggleOpen();
  static void SetHoldToggleOpen(bool open);

  // The saved window; a size is returned only when both sides are saved and usable.
  static WindowState GetWindow();
  // Saves the size of the window when not full screen, and whether it was full screen.
  static void SetWindow(const WindowState& window);

  // Repairs edited or damaged flags at start-up: a number saved as text or a real becomes that
  // integer (so "0" stays off); a value that is no number reads as its default, and is saved
  // so. Any integer is kept. Called by Global::Init.
  static void RepairSavedValues();
};

}  // namespace brick::GameSaveData
