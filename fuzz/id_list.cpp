// The saved id lists ("0|5|12") and the number reader of the testers' prefs command.
//
// The input is stored as the text of the owned-skins and owned-bricks lists and read back
// through PlayerSaver: the list must never come back empty, and writing what was read and
// reading it again must give the same ids. The same text is then handed to "prefs set Coin"; an
// integer entry it makes must read back as the number the command printed.
#include "fuzz_check.h"

#include "data/player_saver.h"
#include "data/prefs_command.h"
#include "platform/prefs/prefs.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using brick::GameSaveData::PlayerSaver;

void CheckIdList(const std::string& text) {
  engine::PreferenceStore& store = engine::Prefs::Current();
  store.SetString(PlayerSaver::kSkinsKey, text);
  store.SetString(PlayerSaver::kBricksKey, text);
  std::vector<int> skins = PlayerSaver::GetSkins();
  fuzz::Check(!skins.empty(), "an id list never reads as empty");
  fuzz::Check(PlayerSaver::GetBricks() == skins, "both lists read the same text alike");
  PlayerSaver::SetSkins(skins);
  fuzz::Check(PlayerSaver::GetSkins() == skins, "a list read back after writing is unchanged");
}

void CheckPrefsSet(const std::string& value) {
  std::ostringstream out, err;
  int code = brick::RunPrefsCommand({"set", PlayerSaver::kCoinKey, value}, out, err);
  if (code != 0) return;
  std::optional<engine::PrefEntry> entry = engine::Prefs::Current().Entry(PlayerSaver::kCoinKey);
  fuzz::Check(entry.has_value(), "a value set by the command is stored");
  if (entry->kind != engine::PrefKind::Int) {
    fuzz::Check(entry->value == value, "a string entry keeps the text verbatim");
    return;
  }
  std::string printed = out.str();
  fuzz::Check(printed == std::string(PlayerSaver::kCoinKey) + "\tint\t" + entry->value + "\n",
              "the command prints the integer it stored");
  fuzz::Check(std::to_string(PlayerSaver::GetCoin()) == entry->value,
              "the saver reads the stored integer");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::BindContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::Prefs::Use(nullptr);  // a fresh in-memory store for every input
  CheckIdList(text);
  CheckPrefsSet(text);
  return 0;
}
