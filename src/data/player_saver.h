// The player's saved progress: level, coins, upgrade levels, score, owned and used skins and
// brick styles, and the draw and advertisement counters.
//
// Stateless: every getter reads the current preference store (engine::Prefs::Current()) and
// every setter writes it at once; nothing is cached. The accessors store whatever they are
// given: bounds are the callers' business. No other code of the game touches these keys.
// A saved number that changes by an amount (coins picked up or paid out, the score) changes
// through an Add call, one statement on the store, never a read and a separate write; a win is
// saved by SaveFinish, one transaction.
//
// Owned skins and brick styles are id lists: decimal ids joined by "|" ("0|5|12"; a single id
// has no separator). Reading one logs "拥有皮肤:" / "拥有砖块ID:" + id for every id it returns.
// A piece that is not a decimal 32-bit integer (an empty piece included) is skipped with a
// warning naming the key and the piece, keeping the good ids in their order; a list left with
// no id at all reads as the default list, as an absent key does.
#pragma once

#include <string>
#include <vector>

namespace brick::GameSaveData {

class PlayerSaver {
 public:
  static constexpr const char* kLevelIdKey = "LevelId";
  static constexpr const char* kCoinKey = "Coin";
  static constexpr const char* kCoinLevelKey = "CoinLevel";
  static constexpr const char* kBalanceLevelKey = "BalanceLevel";
  static constexpr const char* kScoreKey = "Score";
  static constexpr const char* kSkinsKey = "Skins";
  static constexpr const char* kCurSkinKey = "CurSkin";
  static constexpr const char* kBricksKey = "Bricks";
  static constexpr const char* kCurBrickKey = "CurBrick";
  static constexpr const char* kAdDrawKey = "ADaward";
  static constexpr const char* kAdBalanceAwardKey = "AdBalanceAward";
  static constexpr const char* kCoinBuyKey = "CoinBuy";
  static constexpr const char* kGuideSeenKey = "GuideSeen";

  // Number of the current level, from 1 (default 1).
  static int GetLevelId();
  static void SetLevelId(int value);
  // Coin balance (default 0).
  static int GetCoin();
  static void SetCoin(int value);
  // Adds `count` (negative to take) to the coin balance, held to the 32-bit range; returns the
  // new balance.
  static int AddCoin(int count);
  // Coin upgrade level, also the coins one pickup adds (default 1).
  static int GetCoinLevel();
  static void SetCoinLevel(int value);
  // Payout upgrade level (default 1).
  static int GetBalanceLevel();
  static void SetBalanceLevel(int value);
  // Score summed over all finished runs (default 0).
  static int GetScore();
  static void SetScore(int value);
  // Adds `points` to the summed score, held to the 32-bit range; returns the new total.
  static int AddScore(int points);
  // Saves a won level whole, as one transaction: the level number becomes `wonLevel` + 1, the
  // payout is added to the coins and the run's `score` to the summed score. A kill at any moment
  // keeps all three or none.
  static void SaveFinish(int wonLevel, int payout, int score);
  // Ids of the owned skins, in the order obtained (default [0]).
  static std::vector<int> GetSkins();
  static void SetSkins(const std::vector<int>& skins);
  // Id of the skin in use (default 0).
  static int GetCurSkin();
  static void SetCurSkin(int value);
  // Ids of the owned brick styles, in the order obtained (default [0]).
  static std::vector<int> GetBricks();
  static void SetBricks(const std::vector<int>& bricks);
  // Id of the brick style in use (default 0).
  static int GetCurBrick();
  static void SetCurBrick(int value);
  // The text an id list is saved as: "0|5|12".
  static std::string IdListText(const std::vector<int>& ids);

  // Lucky draws paid by watching an advertisement (default 0).
  static int GetAdDraw();
  static void SetAdDraw(int value);
  // Result payouts tripled by watching an advertisement (default 0).
  static int GetAdBalanceAward();
  static void SetAdBalanceAward(int value);
  // Lucky draws paid with coins (default 0).
  static int GetCoinBuy();
  static void SetCoinBuy(int value);

  // Lessons of the first-run guide already shown, in the order shown: "hold" for the hand before
  // the first gap, and each hazard kind whose prompt has appeared ("spikes", "saw"...). Saved as
  // the names joined by "|" (default: none). Empty pieces are skipped.
  static std::vector<std::string> GetGuideSeen();
  static void SetGuideSeen(const std::vector<std::string>& lessons);

  // Repairs edited or damaged values at start-up, keeping every value that can be used (see
  // saved_numbers.h): a level, coin level or payout level below 1 becomes 1; coins, score and
  // the counters below 0 become 0; numbers saved as text or reals become integers; an id list
  // saved as an integer becomes its text. Called by Global::Init before it loads ownership.
  static void RepairSavedValues();
};

}  // namespace brick::GameSaveData
