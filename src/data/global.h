// The ownership record: which character skins and brick styles the player owns, and which of
// each is in use.
//
// One instance per game (kept in the bound engine context), created on first use with no lists
// and both current ids 0.
// Init() loads it from the saved state once at start-up (repairing an item in use that is not
// owned); every change is written straight back through PlayerSaver. Owned lists only grow, hold
// no id twice and only ids 0 to 23 (purchases refuse anything else). A purchase replaces a
// list, so do not keep a reference to it across one. Main thread only.
#pragma once

#include "data/build_settings.h"

#include <memory>
#include <string_view>
#include <vector>

namespace brick {

class Global {
 public:
  // Read only by the analytics wrapper.
  static constexpr std::string_view AnalyticsAppId = BuildSettings::AnalyticsAppId;
  static constexpr std::string_view AnalyticsChannel = BuildSettings::AnalyticsChannel;

  // The single record, created on first use; the reference stays valid until ResetInstance().
  static Global& Instance();
  // Drops the record so that the next Instance() makes a fresh one. For tests.
  static void ResetInstance();

  // Repairs edited or damaged saved values (PlayerSaver / SettingSaver::RepairSavedValues),
  // then loads the owned lists and the items in use from the saved state. An owned list loses
  // ids outside 0..23 and repeats and gains the default item if it lacks it (logged with both
  // texts, and saved). An item in use that is not owned is logged ("Global 不拥有当前皮肤：" /
  // "Global 不拥有当前砖块：" + id) and replaced by the default, in memory and in the saved state.
  void Init();

  bool IsOwnSkin(int skin) const;
  bool IsOwnBrick(int brick) const;
  int OwnSkinCount() const;
  int OwnBrickCount() const;

  // Adds an item to the owned list and saves the list; true if added. An id outside 0..23
  // ("错误皮肤ID:" / "错误砖块ID:") or one already owned ("重复添加皮肤:" / "重复添加砖块:") is
  // refused with an error log line. The item in use does not change.
  bool BuySkin(int skinId);
  bool BuyBrick(int brickId);

  // Makes an owned item the one in use and saves it; an item not owned is refused with the error
  // "不拥有此皮肤：" + id (the same text for both kinds).
  void UseSkin(int skinId);
  void UseBrick(int brickId);

  // Coins for a lucky draw when `count` items of the page's kind are owned:
  // min(500 × count − 200, 5000), so 300 for one item and 5000 from eleven on.
  static int DrawCoinTake(int count);

  int curSkin = 0;   // skin in use
  int curBrick = 0;  // brick style in use

 private:
  Global() = default;

  std::vector<int> ownSkinValues_;   // in the order obtained
  std::vector<int> ownBrickValues_;  // in the order obtained
};

}  // namespace brick
