// The result screen, "BalanceUI": pushed when a run ends. After a win it pays out the level's
// coins and offers a rewarded advertisement that adds three times the payout; after a loss it pays
// nothing and offers one that resumes the run. Its confirm button builds the next level (the same
// one after a loss) and sometimes shows a full-screen advertisement.
//
// Contract:
// - Opening (Start) adds the run's score to the saved total and, after a win, banks the payout at
//   once; the coin text and the HUD catch up 0.3 s later, in a step owned by this screen's object
//   and dropped if the screen has closed by then.
// - The advertisement's reward is earned at most once per screen; after that the button stays
//   disabled. A failed or closed-early advertisement leaves it usable.
// - The screen leaves only through its own Pop: on confirm, or on a rewarded resume after a loss.
// - What the player sees: the panel and the dim wait hidden from the push (no frame shows the
//   template's placeholder texts) while the runner reaches its layer, the chest opens and the
//   celebration starts, then enter; after a win confetti falls in front of the panel and the coin
//   text counts up to the payout. None of it changes when or what is saved.
// The ad manager holds the screen weakly as its listener, so late advertisement events never
// reach a closed screen. Main thread only.
#pragma once

#include "ads/ad_result_listener.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_sequence.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace brick {

class Confetti;

class BalanceUI : public engine::Component, public IAdResultListener {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<BalanceUI>& f);

  // The screen's name on the stack and its template, "UI/BalanceUI".
  static constexpr const char* kName = "BalanceUI";
  // Seconds between opening and the coin text showing the payout.
  static constexpr float kCoinTextDelay = 0.3f;
  // Share of confirms followed by a full-screen advertisement.
  static constexpr float kFullScreenAdChance = 0.45f;
  // Font size of the resume label after a loss.
  static constexpr int kResurrectionFontSize = 30;

  // Widgets, set in the screen template.
  engine::Ref<engine::Text> resultTxt1;     // result title
  engine::Ref<engine::Text> resultTxt2;     // its second copy (a shadow layer); same text
  engine::Ref<engine::Text> adBtnTxt;       // label of the advertisement button
  engine::Ref<engine::Button> adBtn;        // the advertisement button, bound to OnAdClick
  engine::Ref<engine::Text> totalScore;     // the saved total score
  engine::Ref<engine::Text> levelScore;     // this run's score
  engine::Ref<engine::GameObject> coinObj;  // payout group: coin icon and coinTxt
  engine::Ref<engine::Text> coinTxt;        // coins received for the level
  engine::Ref<engine::Text> fractionTxt;    // payout multiplier
  // The entrance: the panel that grows in, the dim that fades in with it, the confetti in front.
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Image> dim;
  engine::Ref<Confetti> confetti;
  float winEntranceDelay = 1.3f;   // seconds after the push: the climb, the turn, the chest
  float lossEntranceDelay = 0.5f;  // seconds after the push: the fall or the hit is seen
  float entranceSeconds = 0.4f;
  float countUpSeconds = 0.8f;  // the coin text's count from 0 to the payout

  // Binds the template's buttons (OnAdClick, OnOkClick) and hides the panel until it enters.
  void Awake() override;
  // The opening steps: score, payout, texts, sound and analytics.
  void Start() override;

  // The advertisement button: asks for the rewarded RewardTreble advertisement.
  void OnAdClick();
  // The confirm button: closes the screen, builds the level of the saved level number, and
  // after about 45 % of confirms shows a full-screen advertisement.
  void OnOkClick();

  void OnAdShow() override {}
  // The reward: after a win, three times the payout more; after a loss, the resume, which
  // waits for the advertisement to close.
  void OnAdCompleted() override;
  void OnAdFailed() override {}
  // After a loss whose resume was earned: closes the screen and resumes the run.
  void OnAdClosed() override;

  // Whether the panel has entered (it takes presses from its start; it is only unseen before).
  bool entered() const { return _entered; }

 private:
  void HideUntilEntrance();
  void PlayEntrance(bool won);
  void SetEntrance(float progress);
  void CountUpPayout();
  void ShowWin();
  void ShowLoss();
  void ShowPaidCoins();
  void PayTreble();

  int _getCoin = 0;  // the won run's payout, computed on opening
  bool _rewarded = false;
  bool _resumeEarned = false;  // the run resumes when the advertisement closes
  engine::TweenSequence _coinStep;
  engine::Tween _countUp;
  float _dimAlpha = 0.0f;  // the dim's alpha in the template
  bool _entered = false;
};

}  // namespace brick
