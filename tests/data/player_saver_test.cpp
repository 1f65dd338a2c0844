/*
 * Pins how player progress and settings become entries of the preference store, and how those
 * entries are read back. Tests save through the static PlayerSaver and SettingSaver calls and
 * inspect the raw entry through store(), or plant a raw entry and read it through the getter, so
 * key names and text formats are fixed as well as the round trip. Damaged entries are planted the
 * same way, to show which part of a bad value survives and which default replaces it. Where log
 * lines matter, the capture opens after the entries are written, so it holds what the reads log.
 */
#include "data/player_saver.h"

#include "data/fresh_save.h"
#include "data/setting_saver.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brick {
namespace {

using engine::LogLevel;
using GameSaveData::PlayerSaver;
using GameSaveData::SettingSaver;
using Ids = std::vector<int>;

using PlayerSaverTest = FreshSave;
using SettingSaverTest = FreshSave;

// The default lists hold id 0 and the default items in use are also 0, so a new player already
// owns what is equipped.
TEST_F(PlayerSaverTest, FreshInstallReadsTheDefaults) {
  EXPECT_EQ(PlayerSaver::GetLevelId(), 1);
  EXPECT_EQ(PlayerSaver::GetCoin(), 0);
  EXPECT_EQ(PlayerSaver::GetCoinLevel(), 1);
  EXPECT_EQ(PlayerSaver::GetBalanceLevel(), 1);
  EXPECT_EQ(PlayerSaver::GetScore(), 0);
  EXPECT_EQ(PlayerSaver::GetCurSkin(), 0);
  EXPECT_EQ(PlayerSaver::GetCurBrick(), 0);
  EXPECT_EQ(PlayerSaver::GetAdDraw(), 0);
  EXPECT_EQ(PlayerSaver::GetAdBalanceAward(), 0);
  EXPECT_EQ(PlayerSaver::GetCoinBuy(), 0);
  EXPECT_EQ(PlayerSaver::GetSkins(), Ids{0});
  EXPECT_EQ(PlayerSaver::GetBricks(), Ids{0});
  EXPECT_TRUE(SettingSaver::IsAudioOpen());
  EXPECT_TRUE(SettingSaver::IsVibrateOpen());
  EXPECT_FALSE(SettingSaver::IsHoldToggleOpen());
  GameSaveData::WindowState window = SettingSaver::GetWindow();
  EXPECT_EQ(window.width, 0);
  EXPECT_EQ(window.height, 0);
  EXPECT_FALSE(window.fullscreen);
  EXPECT_TRUE(store().List().empty());  // reading writes nothing
}

// All setters run before the first read. Two setters sharing a key would leave the later value
// there, and the check of the earlier one would fail.
TEST_F(PlayerSaverTest, EachSetterWritesItsOwnIntegerKey) {
  struct Accessor {
    const char* key;
    void (*set)(int);
    int (*get)();
  };
  // A key need not match its accessor's name: the AdDraw pair saves under "ADaward". The strings
  // here are what an existing save holds, so renaming an accessor must not change them.
  const Accessor accessors[] = {
      {"LevelId", PlayerSaver::SetLevelId, PlayerSaver::GetLevelId},
      {"Coin", PlayerSaver::SetCoin, PlayerSaver::GetCoin},
      {"CoinLevel", PlayerSaver::SetCoinLevel, PlayerSaver::GetCoinLevel},
      {"BalanceLevel", PlayerSaver::SetBalanceLevel, PlayerSaver::GetBalanceLevel},
      {"Score", PlayerSaver::SetScore, PlayerSaver::GetScore},
      {"CurSkin", PlayerSaver::SetCurSkin, PlayerSaver::GetCurSkin},
      {"CurBrick", PlayerSaver::SetCurBrick, PlayerSaver::GetCurBrick},
      {"ADaward", PlayerSaver::SetAdDraw, PlayerSaver::GetAdDraw},
      {"AdBalanceAward", PlayerSaver::SetAdBalanceAward, PlayerSaver::GetAdBalanceAward},
      {"CoinBuy", PlayerSaver::SetCoinBuy, PlayerSaver::GetCoinBuy},
  };
  // The values run from 101 for LevelId to 110 for CoinBuy. All differ from each other, from the
  // defaults and from the -1 that stands for a missing entry.
  int value = 100;
  for (const Accessor& a : accessors) a.set(++value);
  value = 100;
  for (const Accessor& a : accessors) {
    ++value;
    EXPECT_EQ(store().GetInt(a.key, -1), value) << a.key;
    EXPECT_EQ(a.get(), value) << a.key;
  }
  // Ten setters must leave ten entries, so none of them writes a second key on the side.
  EXPECT_EQ(store().List().size(), std::size(accessors));
}

TEST_F(PlayerSaverTest, IdListIsWrittenWithSeparatorsAndReadBackInOrderWithLogLines) {
  PlayerSaver::SetSkins({0, 5, 12});
  PlayerSaver::SetBricks({7});
  EXPECT_EQ(store().GetString("Skins", ""), "0|5|12");
  EXPECT_EQ(store().GetString("Bricks", ""), "7");

  // Each id read gives one Info line: three skins and one brick make the four lines below. The
  // count is an ASSERT because the loop indexes the lines.
  engine::ScopedLogCapture capture;
  EXPECT_EQ(PlayerSaver::GetSkins(), (Ids{0, 5, 12}));
  EXPECT_EQ(PlayerSaver::GetBricks(), Ids{7});
  ASSERT_EQ(capture->lines().size(), 4u);
  const char* expected[] = {"拥有皮肤:0", "拥有皮肤:5", "拥有皮肤:12", "拥有砖块ID:7"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(capture->lines()[i].level, LogLevel::Info);
    EXPECT_EQ(capture->lines()[i].message, expected[i]);
  }
}

TEST_F(PlayerSaverTest, IdListKeepsStoredOrderAndDuplicates) {
  store().SetString("Skins", "12|3|12|-4");
  EXPECT_EQ(PlayerSaver::GetSkins(), (Ids{12, 3, 12, -4}));
  // An empty list is still written, as an entry with empty text. If the entry were missing, the
  // read would return "absent".
  PlayerSaver::SetBricks({});
  EXPECT_EQ(store().GetString("Bricks", "absent"), "");
}

// A piece counts only if all of it is an integer that fits an int, so a space, a plus sign, a
// decimal point or an overflow drops it. In "0| 5|6 " both " 5" and "6 " are dropped under a
// single warning. When no id survives, the list falls back to {0} and a second warning is logged,
// hence the 2 for "" and "abc".
TEST_F(PlayerSaverTest, BadPiecesOfAnIdListAreSkippedWithOneWarningForTheList) {
  struct Case {
    const char* stored;
    Ids ids;
    size_t warnings;
  };
  const Case cases[] = {
      {"0||5", {0, 5}, 1},  {"0|5|", {0, 5}, 1}, {"|3", {3}, 1},
      {"0|x|7", {0, 7}, 1}, {"0| 5|6 ", {0}, 1}, {"1|99999999999", {1}, 1},
      {"2|+3|4.0", {2}, 1}, {"", {0}, 2},        {"abc", {0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store().SetString("Skins", c.stored);
    engine::ScopedLogCapture capture;
    EXPECT_EQ(PlayerSaver::GetSkins(), c.ids);
    EXPECT_EQ(capture->Count(LogLevel::Warning), c.warnings);
    EXPECT_TRUE(capture->Contains("\"Skins\""));
    EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
  }
  store().SetString("Bricks", "0|x");
  engine::ScopedLogCapture capture;
  EXPECT_EQ(PlayerSaver::GetBricks(), Ids{0});
  EXPECT_TRUE(capture->Contains("\"Bricks\" holds pieces that are not ids: 1, the first \"x\""));
}

TEST_F(PlayerSaverTest, AHugeBrokenListLogsAFewShortLines) {
  // One piece of five million bytes, then a million empty ones: the log names the list once with
  // the count and quotes a short prefix, however big the saved value.
  store().SetString("Skins", std::string(5000000, 'z') + std::string(1000000, '|'));
  engine::ScopedLogCapture capture;
  EXPECT_EQ(PlayerSaver::GetSkins(), Ids{0});
  EXPECT_EQ(capture->Count(LogLevel::Warning), 2u);  // the bad pieces, then the default list
  // A million separators make a million and one pieces, because the empty piece after the last
  // separator counts too.
  EXPECT_TRUE(capture->Contains("holds pieces that are not ids: 1000001, the first \"zzzz"));
  EXPECT_TRUE(capture->Contains("\"... (5000000 bytes)"));
  size_t logged = 0;
  for (const auto& line : capture->lines()) logged += line.message.size();
  EXPECT_LT(logged, 1000u);
}

TEST_F(PlayerSaverTest, GuideLessonsAreSavedAsNamesJoinedAndReadBackInOrder) {
  // Unlike the skin and brick lists, this one has no default element: with no entry it is empty.
  EXPECT_TRUE(PlayerSaver::GetGuideSeen().empty());
  PlayerSaver::SetGuideSeen({"hold", "saw"});
  EXPECT_EQ(store().GetString("GuideSeen", ""), "hold|saw");
  EXPECT_EQ(PlayerSaver::GetGuideSeen(), (std::vector<std::string>{"hold", "saw"}));
  // Splitting gives five pieces, three of them empty; the empty ones are dropped and the names
  // keep their order.
  store().SetString("GuideSeen", "|laser||trap|");
  EXPECT_EQ(PlayerSaver::GetGuideSeen(), (std::vector<std::string>{"laser", "trap"}));
}

TEST_F(SettingSaverTest, FlagsAreStoredAsOneOrZeroAndAnyPositiveValueIsOn) {
  SettingSaver::SetAudioOpen(false);
  // The fallback -9 is neither 0 nor 1, so a missing entry cannot pass for a stored flag.
  EXPECT_EQ(store().GetInt("SettingAudio", -9), 0);
  EXPECT_FALSE(SettingSaver::IsAudioOpen());
  SettingSaver::SetVibrateOpen(true);
  EXPECT_EQ(store().GetInt("SettingVibrate", -9), 1);

  struct Case {
    int stored;
    bool on;
  };
  for (Case c : {Case{2, true}, Case{1, true}, Case{0, false}, Case{-1, false}}) {
    store().SetInt("SettingVibrate", c.stored);
    EXPECT_EQ(SettingSaver::IsVibrateOpen(), c.on) << c.stored;
  }
  SettingSaver::SetHoldToggleOpen(true);
  EXPECT_EQ(store().GetInt("SettingHoldToggle", -9), 1);
  EXPECT_TRUE(SettingSaver::IsHoldToggleOpen());
  SettingSaver::SetHoldToggleOpen(false);
  EXPECT_EQ(store().GetInt("SettingHoldToggle", -9), 0);
}

TEST_F(SettingSaverTest, TheWindowIsRememberedOnlyWithBothSidesUsable) {
  SettingSaver::SetWindow({.width = 700, .height = 1100, .fullscreen = true});
  EXPECT_EQ(store().GetInt("WindowWidth", 0), 700);
  EXPECT_EQ(store().GetInt("WindowHeight", 0), 1100);
  EXPECT_EQ(store().GetInt("WindowFullscreen", -9), 1);
  GameSaveData::WindowState window = SettingSaver::GetWindow();
  EXPECT_EQ(window.width, 700);
  EXPECT_EQ(window.height, 1100);
  EXPECT_TRUE(window.fullscreen);

  // An edited side too small, too large or of the wrong kind drops the whole size, never the
  // full-screen state.
  struct Case {
    const char* key;
    int value;
  };
  // Each value lies just past a limit or far outside: 119 is one below the smallest side accepted
  // and 16385 one above the largest. Both limits themselves, 120 and 16384, are accepted at the
  // end of the test.
  for (Case c : {Case{"WindowWidth", 119}, Case{"WindowHeight", 0}, Case{"WindowWidth", -700},
                 Case{"WindowHeight", 16385}}) {
    SCOPED_TRACE(c.key + std::string(" = ") + std::to_string(c.value));
    // Saves a good window again before each edit, so that only the side under test is bad and the
    // previous case leaves no trace.
    SettingSaver::SetWindow({.width = 700, .height = 1100, .fullscreen = true});
    store().SetInt(c.key, c.value);
    window = SettingSaver::GetWindow();
    EXPECT_EQ(window.width, 0);
    EXPECT_EQ(window.height, 0);
    EXPECT_TRUE(window.fullscreen);
  }
  // The text looks like a usable height, but it is a string entry where an integer is expected, so
  // it is not converted.
  store().SetString("WindowHeight", "1100");
  EXPECT_EQ(SettingSaver::GetWindow().height, 0);
  SettingSaver::SetWindow({.width = 120, .height = 16384, .fullscreen = false});
  window = SettingSaver::GetWindow();
  EXPECT_EQ(window.width, 120);
  EXPECT_EQ(window.height, 16384);
  EXPECT_FALSE(window.fullscreen);
}

}  // namespace
}  // namespace brick
