// The game's fixed content: character skins, brick styles and the twenty scene looks.
//
// Built at compile time and never changed. Skin and brick style ids index these tables (skins)
// and the game manager's mesh and material lists (brick styles); both run from 0 to 23.
#pragma once

#include "data/level_scene_config.h"

#include <array>
#include <string_view>

namespace brick {

struct MainConst {
  static constexpr int SkinDefault = 0;
  static constexpr int SkinTotalCount = 24;
  // Resource names of the character models, loaded at "character/" + name; indexed by skin id.
  static constexpr std::array<std::string_view, SkinTotalCount> SkinNames = {
      "xiaoji1",      "xiaoji2",      "xiaoji3",         "xiaogou1",        "xiaogou2",
      "xiaogou3",     "chaoren1",     "chaoren2",        "chaoren3",        "sanlunche1",
      "sanlunche2",   "sanlunche3",   "shengdanlaoren1", "shengdanlaoren2", "shengdanlaoren3",
      "xiangjiaren1", "xiangjiaren2", "xiangjiaren3",    "bianfuxia1",      "bianfuxia2",
      "bianfuxia3",   "qingnian1",    "qingnian2",       "qingnian3"};

  static constexpr int BrickDefault = 0;
  static constexpr int BrickTotalCount = 24;

  static constexpr int LevelSceneCount = 20;
  // Five themes of four variants; variant n of every theme has the same sky and colours. The
  // level build picks a row by index, so the order matters.
  static constexpr std::array<LevelSceneConfig, LevelSceneCount> LevelSceneConfigs = {
      LevelSceneConfig("chengshi1", 0, {0.51f, 0.2f, 1.0f, 1.0f}, {0.73f, 0.5f, 0.96f, 1.0f}),
      LevelSceneConfig("chengshi2", 1, {0.2f, 0.23f, 1.0f, 1.0f}, {0.5f, 0.81f, 0.96f, 1.0f}),
      LevelSceneConfig("chengshi3", 2, {1.0f, 0.2f, 0.73f, 1.0f}, {1.0f, 0.62f, 0.98f, 1.0f}),
      LevelSceneConfig("chengshi4", 3, {0.0f, 0.75f, 0.34f, 1.0f}, {0.27f, 0.95f, 0.75f, 1.0f}),
      LevelSceneConfig("jianzhu1", 0, {0.51f, 0.2f, 1.0f, 1.0f}, {0.73f, 0.5f, 0.96f, 1.0f}),
      LevelSceneConfig("jianzhu2", 1, {0.2f, 0.23f, 1.0f, 1.0f}, {0.5f, 0.81f, 0.96f, 1.0f}),
      LevelSceneConfig("jianzhu3", 2, {1.0f, 0.2f, 0.73f, 1.0f}, {1.0f, 0.62f, 0.98f, 1.0f}),
      LevelSceneConfig("jianzhu4", 3, {0.0f, 0.75f, 0.34f, 1.0f}, {0.27f, 0.95f, 0.75f, 1.0f}),
      LevelSceneConfig("shandi1", 0, {0.51f, 0.2f, 1.0f, 1.0f}, {0.73f, 0.5f, 0.96f, 1.0f}),
      LevelSceneConfig("shandi2", 1, {0.2f, 0.23f, 1.0f, 1.0f}, {0.5f, 0.81f, 0.96f, 1.0f}),
      LevelSceneConfig("shandi3", 2, {1.0f, 0.2f, 0.73f, 1.0f}, {1.0f, 0.62f, 0.98f, 1.0f}),
      LevelSceneConfig("shandi4", 3, {0.0f, 0.75f, 0.34f, 1.0f}, {0.27f, 0.95f, 0.75f, 1.0f}),
      LevelSceneConfig("xingqiu1", 0, {0.51f, 0.2f, 1.0f, 1.0f}, {0.73f, 0.5f, 0.96f, 1.0f}),
      LevelSceneConfig("xingqiu2", 1, {0.2f, 0.23f, 1.0f, 1.0f}, {0.5f, 0.81f, 0.96f, 1.0f}),
      LevelSceneConfig("xingqiu3", 2, {1.0f, 0.2f, 0.73f, 1.0f}, {1.0f, 0.62f, 0.98f, 1.0f}),
      LevelSceneConfig("xingqiu4", 3, {0.0f, 0.75f, 0.34f, 1.0f}, {0.27f, 0.95f, 0.75f, 1.0f}),
      LevelSceneConfig("yuzhou1", 0, {0.51f, 0.2f, 1.0f, 1.0f}, {0.73f, 0.5f, 0.96f, 1.0f}),
      LevelSceneConfig("yuzhou2", 1, {0.2f, 0.23f, 1.0f, 1.0f}, {0.5f, 0.81f, 0.96f, 1.0f}),
      LevelSceneConfig("yuzhou3", 2, {1.0f, 0.2f, 0.73f, 1.0f}, {1.0f, 0.62f, 0.98f, 1.0f}),
      LevelSceneConfig("yuzhou4", 3, {0.0f, 0.75f, 0.34f, 1.0f}, {0.27f, 0.95f, 0.75f, 1.0f})};
};

}  // namespace brick
