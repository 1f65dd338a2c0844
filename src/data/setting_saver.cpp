#include "data/setting_saver.h"

#include "platform/prefs/prefs.h"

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

}  // namespace brick::GameSaveData
