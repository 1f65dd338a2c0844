/*
 * Settles a finished run on screen and pays its reward. Awake hides the panel; Start saves a
 * loss's score, branches into ShowWin or ShowLoss for texts and analytics, and queues
 * PlayEntrance, whose last step starts the coin count after a win. An advertisement's reward
 * arrives in OnAdCompleted, which pays a win at once but leaves a loss to OnAdClosed. The delayed
 * coin step, the count and PayTreble write the same coin text, so the first two keep handles that
 * PayTreble can kill.
 */
#include "ui/balance_ui.h"

#include "ads/ad_mgr.h"
#include "ads/ad_type.h"
#include "data/number_rules.h"
#include "data/number_text.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "platform/log/log.h"
#include "platform/resources/field_set.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"
#include "platform/widgets/button.h"
#include "platform/widgets/button_handler_table.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "player/player.h"
#include "services/analytics_mgr.h"
#include "services/audio_const.h"
#include "services/audio_mgr.h"
#include "services/ui_mgr.h"
#include "ui/confetti.h"
#include "ui/game_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

// What the coin text shows while the payout is counted in.
constexpr const char* kCoinTextAtOpening = "50";

// A widget that is unset or gone is skipped, so callers need no check of their own.
void SetText(const engine::Ref<engine::Text>& widget, std::string text) {
  if (engine::Text* t = widget.get()) t->text = std::move(text);
}

void Hide(engine::GameObject* object) {
  if (object) object->SetActive(false);
}

// The coins the count shows at `share` (0 to 1) of its way to `payout`: whole coins, never past
// the payout, exactly the payout at the end.
int CountedCoins(int payout, float share) {
  // The early return gives the exact payout at the end. Before that the product is floored: 55
  // coins at share 0.5 show 27. The product is taken in double because a float cannot hold every
  // whole number above 16,777,216.
  if (share >= 1.0f) return payout;
  return static_cast<int>(std::floor(static_cast<double>(payout) * std::clamp(share, 0.0f, 1.0f)));
}

}  // namespace

void BalanceUI::Awake() {
  engine::ButtonHandlerTable handlers{{"OnAdClick", [this] { OnAdClick(); }},
                                      {"OnOkClick", [this] { OnOkClick(); }}};
  handlers.Bind(gameObject());
  HideUntilEntrance();
}

// The template's alpha has to be read before SetEntrance(0) overwrites it. A second call while
// hidden would record 0 and leave the dim invisible.
void BalanceUI::HideUntilEntrance() {
  if (engine::Image* d = dim.get()) _dimAlpha = d->color[3];
  SetEntrance(0.0f);
}

void BalanceUI::SetEntrance(float progress) {
  if (engine::GameObject* p = panel.get())
    p->transform().SetLocalScale(glm::vec3(progress, progress, 1.0f));
  if (engine::Image* d = dim.get()) d->color[3] = _dimAlpha * std::clamp(progress, 0.0f, 1.0f);
}

// The callbacks reach the screen through a Ref and check it again when they run. With the default
// times a win starts its confetti at 1.3 s, and the count begins at 1.7 s, once the panel is in.
void BalanceUI::PlayEntrance(bool won) {
  engine::TweenManager& tweens = scene().tweens();
  engine::Ref<BalanceUI> self(this);
  tweens.Sequence(&gameObject())
      .AppendInterval(won ? winEntranceDelay : lossEntranceDelay)
      .AppendCallback([self, won] {
        if (BalanceUI* ui = self.get(); ui && won)
          if (Confetti* c = ui->confetti.get()) c->Play();
      })
      .Append(tweens
                  .To(
                      &gameObject(), [] { return 0.0f; },
                      [self](const float& progress) {
                        if (BalanceUI* ui = self.get()) ui->SetEntrance(progress);
                      },
                      1.0f, entranceSeconds)
                  .SetEase(engine::Ease::OutBack))
      .AppendCallback([self, won] {
        BalanceUI* ui = self.get();
        if (!ui) return;
        ui->_entered = true;
        if (won) ui->CountUpPayout();
      });
}

void BalanceUI::CountUpPayout() {
  // A tripled payout already shows its total; the count would take it back.
  if (_rewarded) return;
  engine::Ref<BalanceUI> self(this);
  const int payout = _getCoin;
  // OutCubic starts fast and slows down: halfway through the time the share is 1 - 0.5^3 = 0.875,
  // so a payout of 80 shows 70.
  _countUp = scene()
                 .tweens()
                 .To(
                     &gameObject(), [] { return 0.0f; },
                     [self, payout](const float& share) {
                       if (BalanceUI* ui = self.get())
                         SetText(ui->coinTxt, IntText(CountedCoins(payout, share)));
                     },
                     1.0f, countUpSeconds)
                 .SetEase(engine::Ease::OutCubic);
}

void BalanceUI::Start() {
  GameMgr* game = GameMgr::Instance();
  Runner* runner = game ? game->player.get() : nullptr;
  if (!runner) {
    engine::log::Error("BalanceUI: no run to show the result of");
    return;
  }
  // A win was saved whole at the finish (level, payout and score); a loss adds here what the run
  // gained since the last result screen, so a resumed run's earlier bricks count once.
  if (!game->isWin) {
    // A loss at score 12 saves 12; if the run is resumed and lost again at 20, this adds 8.
    // scoreSaved moves up after the addition, or the difference would be 0.
    PlayerSaver::AddScore(runner->score - runner->scoreSaved);
    runner->scoreSaved = runner->score;
  }
  if (game->isWin)
    ShowWin();
  else
    ShowLoss();
  // Read after AddScore, so the total includes what this loss has just added.
  SetText(totalScore, IntText(PlayerSaver::GetScore()));
  SetText(levelScore, IntText(runner->score));
  PlayEntrance(game->isWin);
}

// Start has already found the game manager, so it is used here without a check.
void BalanceUI::ShowWin() {
  GameMgr& game = *GameMgr::Instance();
  _getCoin = game.CalculateBalanceCoin();  // already in the saved coins

  SetText(resultTxt1, "VICTORY");
  SetText(resultTxt2, "VICTORY");
  SetText(adBtnTxt, "X3");
  SetText(fractionTxt, game.CalculateBalanceFraction());
  SetText(coinTxt, kCoinTextAtOpening);
  _coinStep = scene()
                  .tweens()
                  .Sequence(&gameObject())
                  .AppendInterval(kCoinTextDelay)
                  .AppendCallback([this] { ShowPaidCoins(); });
  AudioMgr::PlayEffect(AudioConst::AudioWin);

  // Reaching the finish has already raised the saved level number.
  int won = PlayerSaver::GetLevelId() - 1;
  // With a saved level of 5 the won level is 4, sent as event "Level4" with value "4".
  AnalyticsMgr::OnMissionCompleted(won);
  AnalyticsMgr::OnEvent("Level" + IntText(won), IntText(won));
}

void BalanceUI::ShowLoss() {
  SetText(resultTxt1, "FAIL");
  SetText(resultTxt2, "FAIL");
  if (engine::Text* label = adBtnTxt.get()) {
    label->text = "Resurrection";
    label->fontSize = kResurrectionFontSize;
  }
  Hide(coinObj.get());
  if (engine::Text* fraction = fractionTxt.get()) Hide(&fraction->gameObject());
  // Unlike in ShowWin, nothing is subtracted: the saved number is still the level that was lost.
  AnalyticsMgr::OnMissionFailed(PlayerSaver::GetLevelId());
}

// Needs the _getCoin that ShowWin computed. The payout is already in the saved total, which is the
// cap UpdateCoin applies, so the HUD can rise by the full amount.
void BalanceUI::ShowPaidCoins() {
  SetText(coinTxt, IntText(_getCoin));
  if (GameUI* hud = GameUI::Find()) hud->UpdateCoin(_getCoin);
}

void BalanceUI::OnAdClick() {
  AudioMgr::PlayEffect(AudioConst::AudioClick);
  AdMgr* ads = AdMgr::Instance();
  if (!ads) {
    engine::log::Error("BalanceUI.OnAdClick: no ad manager");
    return;
  }
  // Passing this makes the screen the listener; the reward is granted in OnAdCompleted, not here.
  ads->ShowAd(AdType::RewardTreble, this);
}

void BalanceUI::OnAdCompleted() {
  // A repeated completion ends here. The flag is set after the game manager check, so a failure
  // there leaves the button usable.
  if (_rewarded) return;
  GameMgr* game = GameMgr::Instance();
  if (!game) {
    engine::log::Error("BalanceUI.OnAdCompleted: no game manager");
    return;
  }
  _rewarded = true;
  if (engine::Button* button = adBtn.get()) button->interactable = false;
  if (game->isWin) {
    PayTreble();
    return;
  }
  // The advertisement still covers the game: the run goes on once the player sees it again.
  _resumeEarned = true;
}

void BalanceUI::OnAdClosed() {
  if (!_resumeEarned) return;
  // Cleared before acting, so a second close event does not revive the run again.
  _resumeEarned = false;
  GameMgr* game = GameMgr::Instance();
  if (!game) {
    engine::log::Error("BalanceUI.OnAdClosed: no game manager");
    return;
  }
  UIMgr::Instance().Pop();
  game->RevivePlayer();
}

// Called from OnAdCompleted, which has checked that the game manager exists. The single payout was
// banked earlier, so a payout of 50 adds 150 here and the text shows 200.
void BalanceUI::PayTreble() {
  // The delayed payout text and the count would overwrite the total shown below; the HUD is
  // refreshed here.
  _coinStep.Kill();
  _countUp.Kill();
  int payout = GameMgr::Instance()->CalculateBalanceCoin();
  int treble = SaturatedAdd(payout, SaturatedAdd(payout, payout));
  PlayerSaver::AddCoin(treble);
  SetText(coinTxt, IntText(SaturatedAdd(treble, payout)));
  // ShowCoin jumps to the saved total, so it must follow AddCoin. It also covers the single payout
  // if the killed step had not yet reached the HUD.
  if (GameUI* hud = GameUI::Find()) hud->ShowCoin();

  int awards = SaturatedAdd(PlayerSaver::GetAdBalanceAward(), 1);
  // The count is raised before it is sent: a saved 4 becomes 5 and the event is "X3AD5".
  PlayerSaver::SetAdBalanceAward(awards);
  std::string event = "X3AD" + IntText(awards);
  AnalyticsMgr::OnEvent(event, event);
}

void BalanceUI::OnOkClick() {
  AudioMgr::PlayEffect(AudioConst::AudioClick);
  UIMgr::Instance().Pop();
  GameMgr* game = GameMgr::Instance();
  if (!game) {
    engine::log::Error("BalanceUI.OnOkClick: no game manager");
    return;
  }
  game->CreateGame();
  // A draw of 0.80 ends here, while 0.30 goes on to the advertisement. That one gets no listener,
  // as no reward depends on it.
  if (scene().random().Value() > kFullScreenAdChance) return;
  if (AdMgr* ads = AdMgr::Instance())
    ads->ShowAd(AdType::FullScreen, nullptr);
  else
    engine::log::Error("BalanceUI.OnOkClick: no ad manager");
}

// Templates set the fields by these strings, so renaming one means changing the templates too.
void BalanceUI::Describe(engine::FieldSet<BalanceUI>& f) {
  f.Field("resultTxt1", &BalanceUI::resultTxt1);
  f.Field("resultTxt2", &BalanceUI::resultTxt2);
  f.Field("adBtnTxt", &BalanceUI::adBtnTxt);
  f.Field("adBtn", &BalanceUI::adBtn);
  f.Field("totalScore", &BalanceUI::totalScore);
  f.Field("levelScore", &BalanceUI::levelScore);
  f.Field("coinObj", &BalanceUI::coinObj);
  f.Field("coinTxt", &BalanceUI::coinTxt);
  f.Field("fractionTxt", &BalanceUI::fractionTxt);
  f.Field("panel", &BalanceUI::panel);
  f.Field("dim", &BalanceUI::dim);
  f.Field("confetti", &BalanceUI::confetti);
  f.Field("winEntranceDelay", &BalanceUI::winEntranceDelay);
  f.Field("lossEntranceDelay", &BalanceUI::lossEntranceDelay);
  f.Field("entranceSeconds", &BalanceUI::entranceSeconds);
  f.Field("countUpSeconds", &BalanceUI::countUpSeconds);
}

}  // namespace brick
