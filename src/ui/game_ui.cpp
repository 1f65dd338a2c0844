/*
 * Copies saved values and the current run's state into the HUD's widgets when other code calls its
 * Show operations. Coin changes go through ShowCoinCount, which keeps _coinCount and the text in
 * step: ShowCoin jumps to the saved total, while UpdateCoin climbs towards it as flying coins
 * land.
 */
#include "ui/game_ui.h"

#include "data/number_rules.h"
#include "data/number_text.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "platform/log/log.h"
#include "platform/resources/field_set.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "player/player.h"
#include "ui/util.h"

#include <algorithm>
#include <string>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

void SetText(const engine::Ref<engine::Text>& widget, std::string text) {
  if (engine::Text* t = widget.get()) t->text = std::move(text);
}

}  // namespace

GameUI* GameUI::Find() {
  // The cast gives null both when no HUD is open and when the open one is of another class.
  return dynamic_cast<GameUI*>(Hud::Find());
}

// Without this the count would start from 0, and a first UpdateCoin(10) with 500 saved would show
// 10.
void GameUI::Start() {
  ShowCoin();
}

void GameUI::ShowCoin() {
  ShowCoinCount(PlayerSaver::GetCoin());
}

void GameUI::UpdateCoin(int count) {
  // Showing 100 with 120 saved, adding 50 gives 120. If the saved total has dropped below the
  // display, this also brings it down.
  ShowCoinCount(std::min(SaturatedAdd(_coinCount, count), PlayerSaver::GetCoin()));
}

// The full number is kept beside the shortened text, so later additions lose no digits.
void GameUI::ShowCoinCount(int count) {
  _coinCount = count;
  SetText(coinTxt, Util::ShortNum(_coinCount));
}

void GameUI::ShowProgress() {
  GameMgr* game = GameMgr::Instance();
  if (!game) {
    engine::log::Error("GameUI.ShowProgress: no game manager");
    return;
  }
  engine::Image* bar = proBar.get();
  if (!bar) return;
  // A course of no length has nothing to show yet; past the end the bar stays full.
  float share = game->totalDistance > 0.0f ? game->runDistance / game->totalDistance : 0.0f;
  bar->SetFillAmount(std::clamp(share, 0.0f, 1.0f));
}

void GameUI::ShowLevel() {
  int level = PlayerSaver::GetLevelId();
  SetText(curLevel, IntText(level));
  SetText(nxtLevel, IntText(SaturatedAdd(level, 1)));
  // This drops any lag from coins still in flight; their landing then adds nothing beyond the
  // saved total.
  ShowCoin();
}

void GameUI::ShowScore() {
  GameMgr* game = GameMgr::Instance();
  Runner* runner = game ? game->player.get() : nullptr;
  if (!runner) {
    engine::log::Error("GameUI.ShowScore: no runner in play");
    return;
  }
  SetText(scoreTxt, IntText(runner->score));
}

void GameUI::ShowAddCoinAnimate(engine::GameObject* moveCoin, int addCoin) {
  if (!moveCoin) {
    engine::log::Error("GameUI.ShowAddCoinAnimate: no coin to fly");
    return;
  }
  engine::Image* icon = coinImg.get();
  if (!icon) {
    engine::log::Error("GameUI.ShowAddCoinAnimate: the HUD has no coin icon");
    return;
  }
  // The canvas is in screen pixels, so the icon's world position is where the coin lands.
  engine::TweenManager& tweens = scene().tweens();
  // The copy may be destroyed by others, so it is held as a Ref and looked up again on landing.
  engine::Ref<engine::GameObject> coin(moveCoin);
  tweens.Sequence(&gameObject())
      .Append(tweens.MoveTo(moveCoin, icon->transform().position(), kCoinFlySeconds))
      .AppendCallback([this, coin, addCoin] {
        UpdateCoin(addCoin);
        if (engine::GameObject* landed = coin.get()) scene().Destroy(landed);
      });
}

void GameUI::Describe(engine::FieldSet<GameUI>& f) {
  f.Field("coinImg", &GameUI::coinImg);
  f.Field("coinTxt", &GameUI::coinTxt);
  f.Field("curLevel", &GameUI::curLevel);
  f.Field("nxtLevel", &GameUI::nxtLevel);
  f.Field("proBar", &GameUI::proBar);
  f.Field("scoreTxt", &GameUI::scoreTxt);
}

}  // namespace brick
