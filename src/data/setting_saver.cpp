/*
 * Each call goes straight to the current preference store, so no setting is cached here. Flags
 * share one pair of helpers, while window sides are checked for range on reading and written as
 * given.
 */
#include "data/setting_saver.h"

#include "data/saved_numbers.h"
#include "platform/prefs/prefs.h"

#include <cstdint>

namespace brick::GameSaveData {
namespace {

bool GetFlag(const char* key, bool defaultOn) {
  // The stored number decides before the default does: a saved -1 reads as off even for a flag
  // that defaults to on.
  return engine::Prefs::Current().GetInt(key, defaultOn ? 1 : 0) > 0;
}
void SetFlag(const char* key, bool on) {
  engine::Prefs::Current().SetInt(key, on ? 1 : 0);
}

// A saved side of the window, or 0 when none usable is saved.
int GetWindowSide(const char* key) {
  int side = engine::Prefs::Current().GetInt(key, 0);
  bool usable = side >= SettingSaver::kMinWindowSide && side <= SettingSaver::kMaxWindowSide;
  return usable ? side : 0;
}

}  // namespace

bool SettingSaver::IsAudioOpen() {
  return GetFlag(kAudioKey, true);
}
void SettingSaver::SetAudioOpen(bool open) {
  SetFlag(kAudioKey, open);
}
bool SettingSaver::IsVibrateOpen() {
  return GetFlag(kVibrateKey, true);
}
void SettingSaver::SetVibrateOpen(bool open) {
  SetFlag(kVibrateKey, open);
}
bool SettingSaver::IsHoldToggleOpen() {
  return GetFlag(kHoldToggleKey, false);
}
void SettingSaver::SetHoldToggleOpen(bool open) {
  SetFlag(kHoldToggleKey, open);
}

WindowState SettingSaver::GetWindow() {
  WindowState window;
  int width = GetWindowSide(kWindowWidthKey);
  int height = GetWindowSide(kWindowHeightKey);
  // One unusable side discards both: a saved 1280 by 100 leaves 0 by 0, since 100 is below
  // kMinWindowSide.
  if (width && height) {
    window.width = width;
    window.height = height;
  }
  window.fullscreen = GetFlag(kWindowFullscreenKey, false);
  return window;
}

void SettingSaver::SetWindow(const WindowState& window) {
  engine::PreferenceStore& store = engine::Prefs::Current();
  store.SetInt(kWindowWidthKey, window.width);
  store.SetInt(kWindowHeightKey, window.height);
  SetFlag(kWindowFullscreenKey, window.fullscreen);
}

void SettingSaver::RepairSavedValues() {
  // With INT32_MIN as the least usable value no integer is ever raised, so -5 stays and reads as
  // off. The defaults must match those in the getters.
  RepairSavedInt(kAudioKey, 1, INT32_MIN);
  RepairSavedInt(kVibrateKey, 1, INT32_MIN);
  RepairSavedInt(kHoldToggleKey, 0, INT32_MIN);
  RepairSavedInt(kWindowFullscreenKey, 0, INT32_MIN);
}

}  // namespace brick::GameSaveData
