#include "data/setting_saver.h"

#include "data/saved_numbers.h"
#include "platform/prefs/prefs.h"

#include <cstdint>

namespace brick::GameSaveData {
namespace {

bool GetFlag(const char* key) {
  return engine::Prefs::Current().GetInt(key, 1) > 0;
}
void SetFlag(const char* key, bool on) {
  engine::Prefs::Current().SetInt(key, on ? 1 : 0);
}

}  // namespace

bool SettingSaver::IsAudioOpen() {
  return GetFlag(kAudioKey);
}
void SettingSaver::SetAudioOpen(bool open) {
  SetFlag(kAudioKey, open);
}
bool SettingSaver::IsVibrateOpen() {
  return GetFlag(kVibrateKey);
}
void SettingSaver::SetVibrateOpen(bool open) {
  SetFlag(kVibrateKey, open);
}

void SettingSaver::RepairSavedValues() {
  RepairSavedInt(kAudioKey, 1, INT32_MIN);
  RepairSavedInt(kVibrateKey, 1, INT32_MIN);
}

}  // namespace brick::GameSaveData
