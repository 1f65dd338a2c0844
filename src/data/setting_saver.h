// The player's saved settings: sound effects and vibration on or off.
//
// Stateless, over engine::Prefs::Current() like PlayerSaver. A flag is stored as 1 (on) or 0
// (off); any stored value above 0 reads as on. Both default to on.
#pragma once

namespace brick::GameSaveData {

class SettingSaver {
 public:
  static constexpr const char* kAudioKey = "SettingAudio";
  static constexpr const char* kVibrateKey = "SettingVibrate";

  static bool IsAudioOpen();
  static void SetAudioOpen(bool open);
  static bool IsVibrateOpen();
  static void SetVibrateOpen(bool open);

  // Repairs edited or damaged flags at start-up: a number saved as text or a real becomes that
  // integer (so "0" stays off); a value that is no number reads as on, the default, and is saved
  // so. Any integer is kept. Called by Global::Init.
  static void RepairSavedValues();
};

}  // namespace brick::GameSaveData
