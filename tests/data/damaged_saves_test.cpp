// Edited and damaged saved values: start-up keeps whatever can be used and repairs the rest.
#include "data/fresh_save.h"
#include "data/global.h"
#include "data/number_rules.h"
#include "data/player_saver.h"
#include "data/setting_saver.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brick {
namespace {

using engine::LogLevel;
using engine::PrefKind;
using GameSaveData::PlayerSaver;
using GameSaveData::SettingSaver;
using Ids = std::vector<int>;

using DamagedSaves = FreshSave;

// One saved value as another tool or a hand edit may leave it.
struct Stored {
  const char* key;
  bool text;          // saved as a string entry
  const char* value;  // the integer's or the string's text
  int expected;       // what the key reads as after start-up
  LogLevel logged;    // the level of the line naming the key
};

TEST_F(DamagedSaves, StartUpKeepsUsableNumbersAndRepairsTheRest) {
  const Stored cases[] = {
      {"LevelId", false, "0", 1, LogLevel::Warning},
      {"LevelId", false, "-7", 1, LogLevel::Warning},
      {"LevelId", true, "12", 12, LogLevel::Warning},
      {"LevelId", true, "twelve", 1, LogLevel::Error},
      {"Coin", false, "-50", 0, LogLevel::Warning},
      {"Coin", true, "1500", 1500, LogLevel::Warning},
      {"Coin", true, "1500.75", 1500, LogLevel::Warning},
      {"Coin", true, "1e12", INT32_MAX, LogLevel::Warning},
      {"Coin", true, "", 0, LogLevel::Error},
      {"Coin", true, "12 coins", 0, LogLevel::Error},
      {"CoinLevel", false, "0", 1, LogLevel::Warning},
      {"BalanceLevel", true, "-3", 1, LogLevel::Warning},
      {"Score", false, "-1", 0, LogLevel::Warning},
      {"CoinBuy", true, "nan", 0, LogLevel::Error},
      {"ADaward", false, "-2147483648", 0, LogLevel::Warning},
      {"SettingAudio", true, "0", 0, LogLevel::Warning},
      {"SettingVibrate", true, "loud", 1, LogLevel::Error},
  };
  for (const Stored& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = \"" + c.value + "\"");
    store().DeleteAll();
    Global::ResetInstance();
    if (c.text) {
      store().SetString(c.key, c.value);
    } else {
      store().SetInt(c.key, std::stoi(c.value));
    }
    engine::ScopedLogCapture log;
    Global::Instance().Init();
    EXPECT_EQ(store().Entry(c.key)->kind, PrefKind::Int);
    EXPECT_EQ(store().GetInt(c.key, -99), c.expected);
    EXPECT_EQ(log->Count(c.logged), 1u);
    EXPECT_TRUE(log->Contains(std::string("\"") + c.key + "\""));
  }
}

TEST_F(DamagedSaves, UsableValuesAreLeftAsTheyAreAndLogNothing) {
  PlayerSaver::SetLevelId(2147483647);
  PlayerSaver::SetCoin(2147483647);
  PlayerSaver::SetCoinLevel(40000);
  store().SetInt("SettingAudio", 2147483647);
  store().SetInt("SettingVibrate", -5);
  engine::ScopedLogCapture log;
  Global::Instance().Init();
  EXPECT_EQ(log->Count(LogLevel::Warning) + log->Count(LogLevel::Error), 0u);
  EXPECT_EQ(PlayerSaver::GetLevelId(), 2147483647);
  EXPECT_EQ(PlayerSaver::GetCoin(), 2147483647);
  EXPECT_EQ(PlayerSaver::GetCoinLevel(), 40000);
  EXPECT_TRUE(SettingSaver::IsAudioOpen());
  EXPECT_FALSE(SettingSaver::IsVibrateOpen());
}

TEST_F(DamagedSaves, OwnedListsKeepEveryValidIdAndAlwaysTheDefault) {
  struct Case {
    const char* stored;
    int curSkin;
    Ids owned;
    const char* saved;  // the list saved after start-up
    int inUse;
  };
  const Case cases[] = {
      {"5|7", 7, {0, 5, 7}, "0|5|7", 7},            // the default every player owns comes back
      {"0|5|5|99|-1|7", 5, {0, 5, 7}, "0|5|7", 5},  // repeats and ids of no skin go
      {"0|x||3", 3, {0, 3}, "0|x||3", 3},           // pieces that are no id are skipped as read
      {"0|99", 99, {0}, "0", 0},                    // a skin that does not exist is not in use
      {"", 0, {0}, "", 0},                          // read as the default list, not rewritten
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store().DeleteAll();
    Global::ResetInstance();
    store().SetString("Skins", c.stored);
    PlayerSaver::SetCurSkin(c.curSkin);
    Global& g = Global::Instance();
    g.Init();
    for (int id : c.owned) EXPECT_TRUE(g.IsOwnSkin(id)) << id;
    EXPECT_EQ(g.OwnSkinCount(), static_cast<int>(c.owned.size()));
    EXPECT_EQ(g.curSkin, c.inUse);
    EXPECT_EQ(store().GetString("Skins", "absent"), c.saved);
    EXPECT_EQ(PlayerSaver::GetCurSkin(), c.inUse);
  }
}

TEST_F(DamagedSaves, AnIdListSavedAsAnIntegerIsKeptAsItsList) {
  store().SetInt("Bricks", 6);
  PlayerSaver::SetCurBrick(6);
  engine::ScopedLogCapture log;
  Global& g = Global::Instance();
  g.Init();
  EXPECT_EQ(store().GetString("Bricks", ""), "0|6");
  EXPECT_TRUE(g.IsOwnBrick(6));
  EXPECT_EQ(g.curBrick, 6);
  EXPECT_TRUE(log->Contains("\"Bricks\" was the integer 6"));
}

TEST(SaturatedAdd, HoldsAtTheLimitsInsteadOfWrapping) {
  EXPECT_EQ(SaturatedAdd(2147483647, 116), 2147483647);
  EXPECT_EQ(SaturatedAdd(2147483600, 47), 2147483647);
  EXPECT_EQ(SaturatedAdd(-2147483647 - 1, -1), -2147483647 - 1);
  EXPECT_EQ(SaturatedAdd(1500, -300), 1200);
}

}  // namespace
}  // namespace brick
