/*
 * Turns typed requests for saved progress into reads and writes of the current preference store,
 * one key per value. Numbers pass straight through with the default given at each getter; lists
 * are stored as text, joined on saving and split again on reading. Amounts are added by the store
 * itself, and a win groups its three writes. The getters check no range, so RepairSavedValues has
 * to run before the first of them is relied on, as Global::Init does.
 */
#include "data/player_saver.h"

#include "data/main_const.h"
#include "data/number_rules.h"
#include "data/number_text.h"
#include "data/saved_numbers.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brick::GameSaveData {
namespace {

constexpr char kIdSeparator = '|';

// Looks up the current store on each call instead of holding on to it, so a change of store takes
// effect at once.
int GetInt(const char* key, int def) {
  return engine::Prefs::Current().GetInt(key, def);
}
void SetInt(const char* key, int value) {
  engine::Prefs::Current().SetInt(key, value);
}

// A whole piece of decimal text as a 32-bit integer.
std::optional<int> ParseId(std::string_view piece) {
  int id = 0;
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
  // from_chars stops at the first character it cannot use, so only `end` at the end of the piece
  // proves that all of it was a number: "5x" yields 5 but stops early. A value such as 2147483648
  // sets `ec`.
  if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return id;
}

// Splits the text at every separator and parses each piece, logging `ownedLine` + id per id.
// Pieces that are not ids are skipped with one warning for the whole list: their count and the
// first of them.
std::vector<int> ParseIdList(const char* key, std::string_view text, const char* ownedLine) {
  std::vector<int> ids;
  size_t skipped = 0;
  std::string_view firstSkipped;
  size_t start = 0;
  // Runs at least once, so empty text counts as one empty, skipped piece. "0||12" gives the pieces
  // "0", "" and "12": ids 0 and 12, one skipped.
  while (true) {
    size_t end = text.find(kIdSeparator, start);
    std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (std::optional<int> id = ParseId(piece)) {
      engine::log::Info(ownedLine, *id);
      ids.push_back(*id);
    } else if (skipped++ == 0) {
      // Reached for the first bad piece only: the condition counts each one but holds just while
      // the count was still 0.
      firstSkipped = piece;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (skipped > 0) {
    engine::log::Warning("Saved id list \"", key, "\" holds pieces that are not ids: ", skipped,
                         ", the first ", QuotedPrefix(firstSkipped), "; skipped");
  }
  return ids;
}

// An absent key yields the default text and so takes the same path, log line included, as a saved
// list. Text without a usable id, such as "x|", leads to a second parse, of the default, so the
// result always holds an id. The saved text itself is left as it is.
std::vector<int> GetIdList(const char* key, int defaultId, const char* ownedLine) {
  const std::string defaultText = IntText(defaultId);
  std::string text = engine::Prefs::Current().GetString(key, defaultText);
  std::vector<int> ids = ParseIdList(key, text, ownedLine);
  if (ids.empty()) {
    engine::log::Warning("Saved id list \"", key, "\" holds no id; reading it as \"", defaultText,
                         "\"");
    ids = ParseIdList(key, defaultText, ownedLine);
  }
  return ids;
}

}  // namespace

// An empty list gives "", which GetIdList reads back as the default list, not as an empty one.
std::string PlayerSaver::IdListText(const std::vector<int>& ids) {
  std::string text;
  for (size_t i = 0; i < ids.size(); ++i) {
    text += IntText(ids[i]);
    if (i + 1 < ids.size()) text += kIdSeparator;
  }
  return text;
}

int PlayerSaver::GetLevelId() {
  return GetInt(kLevelIdKey, 1);
}
void PlayerSaver::SetLevelId(int value) {
  SetInt(kLevelIdKey, value);
}
int PlayerSaver::GetCoin() {
  return GetInt(kCoinKey, 0);
}
void PlayerSaver::SetCoin(int value) {
  SetInt(kCoinKey, value);
}
int PlayerSaver::AddCoin(int count) {
  return engine::Prefs::Current().AddInt(kCoinKey, count, 0);
}
int PlayerSaver::GetCoinLevel() {
  return GetInt(kCoinLevelKey, 1);
}
void PlayerSaver::SetCoinLevel(int value) {
  SetInt(kCoinLevelKey, value);
}
int PlayerSaver::GetBalanceLevel() {
  return GetInt(kBalanceLevelKey, 1);
}
void PlayerSaver::SetBalanceLevel(int value) {
  SetInt(kBalanceLevelKey, value);
}
int PlayerSaver::GetScore() {
  return GetInt(kScoreKey, 0);
}
void PlayerSaver::SetScore(int value) {
  SetInt(kScoreKey, value);
}
int PlayerSaver::AddScore(int points) {
  return engine::Prefs::Current().AddInt(kScoreKey, points, 0);
}

void PlayerSaver::SaveFinish(int wonLevel, int payout, int score) {
  // The group covers the writes made while it is in scope, so it must stay a named local declared
  // ahead of them; a temporary would end before the first write.
  engine::PreferenceStore::Group finish(engine::Prefs::Current());
  // The new number comes from the level won, not from the saved one: winning level 7 saves 8.
  // Saturation keeps a level of 2147483647 from wrapping to a negative number.
  SetLevelId(SaturatedAdd(wonLevel, 1));
  AddCoin(payout);
  AddScore(score);
}

// Returns the ids as saved, repeats and ids outside the table included; Global::Init filters them
// afterwards.
std::vector<int> PlayerSaver::GetSkins() {
  return GetIdList(kSkinsKey, MainConst::SkinDefault, "拥有皮肤:");
}
void PlayerSaver::SetSkins(const std::vector<int>& skins) {
  engine::Prefs::Current().SetString(kSkinsKey, IdListText(skins));
}
int PlayerSaver::GetCurSkin() {
  return GetInt(kCurSkinKey, MainConst::SkinDefault);
}
void PlayerSaver::SetCurSkin(int value) {
  SetInt(kCurSkinKey, value);
}

std::vector<int> PlayerSaver::GetBricks() {
  return GetIdList(kBricksKey, MainConst::BrickDefault, "拥有砖块ID:");
}
void PlayerSaver::SetBricks(const std::vector<int>& bricks) {
  engine::Prefs::Current().SetString(kBricksKey, IdListText(bricks));
}
int PlayerSaver::GetCurBrick() {
  return GetInt(kCurBrickKey, MainConst::BrickDefault);
}
void PlayerSaver::SetCurBrick(int value) {
  SetInt(kCurBrickKey, value);
}

int PlayerSaver::GetAdDraw() {
  return GetInt(kAdDrawKey, 0);
}
void PlayerSaver::SetAdDraw(int value) {
  SetInt(kAdDrawKey, value);
}
int PlayerSaver::GetAdBalanceAward() {
  return GetInt(kAdBalanceAwardKey, 0);
}
void PlayerSaver::SetAdBalanceAward(int value) {
  SetInt(kAdBalanceAwardKey, value);
}
int PlayerSaver::GetCoinBuy() {
  return GetInt(kCoinBuyKey, 0);
}
void PlayerSaver::SetCoinBuy(int value) {
  SetInt(kCoinBuyKey, value);
}

std::vector<std::string> PlayerSaver::GetGuideSeen() {
  std::string text = engine::Prefs::Current().GetString(kGuideSeenKey, "");
  std::vector<std::string> lessons;
  size_t start = 0;
  // Capping `end` at the text's size lets the last piece go through the same steps, after which
  // `start` is past the size and the loop ends. "hold||saw" gives 0 to 4, an empty piece at 5 that
  // is dropped, and 6 to 9.
  while (start <= text.size()) {
    size_t end = std::min(text.find(kIdSeparator, start), text.size());
    if (end > start) lessons.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lessons;
}
void PlayerSaver::SetGuideSeen(const std::vector<std::string>& lessons) {
  std::string text;
  // Names are joined unescaped, so none may contain "|": it would read back as two lessons.
  for (const std::string& lesson : lessons) {
    if (!text.empty()) text += kIdSeparator;
    text += lesson;
  }
  engine::Prefs::Current().SetString(kGuideSeenKey, text);
}

void PlayerSaver::RepairSavedValues() {
  struct Rule {
    const char* key;
    int defaultValue;
    int least;
  };
  // The items in use may hold any number here: Global::Init repairs one that is not owned.
  constexpr int kAny = INT32_MIN;
  // The defaults repeat those the getters pass, so the two must be changed together. A new integer
  // key needs a row here to be repaired at start-up.
  const Rule rules[] = {
      {kLevelIdKey, 1, 1},
      {kCoinKey, 0, 0},
      {kCoinLevelKey, 1, 1},
      {kBalanceLevelKey, 1, 1},
      {kScoreKey, 0, 0},
      {kCurSkinKey, MainConst::SkinDefault, kAny},
      {kCurBrickKey, MainConst::BrickDefault, kAny},
      {kAdDrawKey, 0, 0},
      {kAdBalanceAwardKey, 0, 0},
      {kCoinBuyKey, 0, 0},
  };
  for (const Rule& rule : rules) RepairSavedInt(rule.key, rule.defaultValue, rule.least);
  // Deals with how the lists are stored; which ids are usable is decided later, by Global::Init.
  RepairSavedIdList(kSkinsKey);
  RepairSavedIdList(kBricksKey);
}

}  // namespace brick::GameSaveData
