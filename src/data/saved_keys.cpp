/*
 * Keeps one constant table that pairs each saved key with its kind, and answers from it: the whole
 * table, the row for one key, or a kind's wording for messages. Nothing here touches the store.
 */
#include "data/saved_keys.h"

#include "data/player_saver.h"
#include "data/setting_saver.h"

namespace brick::GameSaveData {
namespace {

// The table has static storage, so the span and the row pointers handed out below stay valid for
// the whole run.
constexpr SavedKey kSavedKeys[] = {
    {PlayerSaver::kLevelIdKey, SavedKind::Int},
    {PlayerSaver::kCoinKey, SavedKind::Int},
    {PlayerSaver::kCoinLevelKey, SavedKind::Int},
    {PlayerSaver::kBalanceLevelKey, SavedKind::Int},
    {PlayerSaver::kScoreKey, SavedKind::Int},
    {PlayerSaver::kSkinsKey, SavedKind::IdList},
    {PlayerSaver::kCurSkinKey, SavedKind::Int},
    {PlayerSaver::kBricksKey, SavedKind::IdList},
    {PlayerSaver::kCurBrickKey, SavedKind::Int},
    {PlayerSaver::kAdDrawKey, SavedKind::Int},
    {PlayerSaver::kAdBalanceAwardKey, SavedKind::Int},
    {PlayerSaver::kCoinBuyKey, SavedKind::Int},
    {PlayerSaver::kGuideSeenKey, SavedKind::NameList},
    {SettingSaver::kAudioKey, SavedKind::Flag},
    {SettingSaver::kVibrateKey, SavedKind::Flag},
    {SettingSaver::kHoldToggleKey, SavedKind::Flag},
    {SettingSaver::kWindowWidthKey, SavedKind::Int},
    {SettingSaver::kWindowHeightKey, SavedKind::Int},
    {SettingSaver::kWindowFullscreenKey, SavedKind::Flag},
};

}  // namespace

std::span<const SavedKey> SavedKeys() {
  return kSavedKeys;
}

// Scans the rows in order and compares text, not addresses, so case counts and `key` needs no
// terminating zero.
const SavedKey* FindSavedKey(std::string_view key) {
  for (const SavedKey& k : kSavedKeys)
    if (key == k.key) return &k;
  return nullptr;
}

const char* SavedKindName(SavedKind kind) {
  switch (kind) {
    case SavedKind::Int:
      return "integer";
    case SavedKind::Flag:
      return "flag (0 or 1)";
    case SavedKind::IdList:
      return "id list (ids joined by |)";
    case SavedKind::NameList:
      return "name list (names joined by |)";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "integer";
}

}  // namespace brick::GameSaveData
