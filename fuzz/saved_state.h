// Reads a whole saved state the way the game does at start-up and checks what it gets.
//
// Every getter of PlayerSaver and SettingSaver runs over the current store, then Global::Init
// loads the owned lists and repairs an item in use that is not owned. Whatever the store held,
// the item in use must be owned or the default (a damaged list may lack even the default, which
// the game never writes), the store must hold the same ids as the record, and a second start-up
// over the repaired store must keep them.
#pragma once

#include "fuzz_check.h"

#include "data/global.h"
#include "data/main_const.h"
#include "data/player_saver.h"
#include "data/setting_saver.h"

namespace fuzz {

inline void ReadEverySaverGetter() {
  using brick::GameSaveData::PlayerSaver;
  using brick::GameSaveData::SettingSaver;
  PlayerSaver::GetLevelId();
  PlayerSaver::GetCoin();
  PlayerSaver::GetCoinLevel();
  PlayerSaver::GetBalanceLevel();
  PlayerSaver::GetScore();
  Check(!PlayerSaver::GetSkins().empty(), "the owned skins never read as empty");
  Check(!PlayerSaver::GetBricks().empty(), "the owned bricks never read as empty");
  PlayerSaver::GetAdDraw();
  PlayerSaver::GetAdBalanceAward();
  PlayerSaver::GetCoinBuy();
  SettingSaver::IsAudioOpen();
  SettingSaver::IsVibrateOpen();
}

// Global::Init over the current store, with the checks above. Leaves no Global behind.
inline void StartUpAndCheckRepair() {
  using brick::Global;
  using brick::GameSaveData::PlayerSaver;
  ReadEverySaverGetter();
  Global::ResetInstance();
  Global& g = Global::Instance();
  g.Init();
  Check(g.IsOwnSkin(g.curSkin) || g.curSkin == brick::MainConst::SkinDefault,
        "the skin in use is owned or the default");
  Check(g.IsOwnBrick(g.curBrick) || g.curBrick == brick::MainConst::BrickDefault,
        "the brick style in use is owned or the default");
  Check(PlayerSaver::GetCurSkin() == g.curSkin && PlayerSaver::GetCurBrick() == g.curBrick,
        "the repair is saved");
  const int skin = g.curSkin, brick = g.curBrick;
  Global::ResetInstance();
  Global& again = Global::Instance();
  again.Init();
  Check(again.curSkin == skin && again.curBrick == brick, "a second start-up repairs nothing");
  Global::ResetInstance();
}

}  // namespace fuzz
