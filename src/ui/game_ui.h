// The in-game HUD, screen "GameUI": the player's coins, the current and next level numbers, the
// run's progress bar and the bricks picked up in the run.
//
// Contract:
// - It only draws: it reads the saved coins and level and the game manager's run, and never
//   changes saved state. It is opened once at start-up and stays at the bottom of the screen
//   stack; the screens find it with Find(), the level and the runner as a Hud (game/hud.h), and
//   call its Show... operations.
// - The coin display (`_coinCount`) may lag behind the saved total while coins fly in, but never
//   shows more than it: the fly-in landing and UpdateCoin are capped at the saved total, and
//   ShowCoin jumps to it.
// - A coin fly-in belongs to the HUD and to the flying copy: it stops silently, adding nothing,
//   if either is destroyed first.
// Numbers other than coins are plain decimal. Main thread only.
#pragma once

#include "game/hud.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace brick {

class GameUI : public engine::Component, public Hud {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<GameUI>& f);

  // The screen's name on the stack and its template, "UI/GameUI".
  static constexpr const char* kName = Hud::kScreenName;
  // Seconds a flying coin takes to reach the coin icon.
  static constexpr float kCoinFlySeconds = 1.0f;

  // Widgets, set in the screen template.
  engine::Ref<engine::Image> coinImg;  // the coin icon; where flying coins land
  engine::Ref<engine::Text> coinTxt;   // coin count, in Util::ShortNum form
  engine::Ref<engine::Text> curLevel;  // current level number
  engine::Ref<engine::Text> nxtLevel;  // next level number
  engine::Ref<engine::Image> proBar;   // run progress, a filled image
  engine::Ref<engine::Text> scoreTxt;  // bricks picked up in this run

  // The open HUD's component, or null when the HUD is not open.
  static GameUI* Find();

  // Shows the saved coin total.
  void Start() override;

  // The display jumps to the saved coin total.
  void ShowCoin();
  // Raises the display by `count`, at most to the saved total.
  void UpdateCoin(int count);
  // Fills the bar with the share of the course run, 0 to 1.
  void ShowProgress() override;
  // The saved level number and the next one, then ShowCoin().
  void ShowLevel() override;
  // The bricks the runner has picked up in this run.
  void ShowScore() override;
  // Flies `moveCoin` (a coin image already on the canvas, at the screen position of the touched
  // coin) to the coin icon in kCoinFlySeconds; on landing the display rises by `addCoin` (at most
  // to the saved total, to which the caller has already added it) and the copy is destroyed.
  void ShowAddCoinAnimate(engine::GameObject* moveCoin, int addCoin) override;

  // The coin count shown now.
  int coinCount() const { return _coinCount; }

 private:
  void ShowCoinCount(int count);

  int _coinCount = 0;
};

}  // namespace brick
