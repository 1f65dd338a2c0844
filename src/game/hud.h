// What the level and the runner tell the heads-up display during a run.
//
// The HUD is a screen ("GameUI", in ui/), and the screens sit above the level and the runner:
// the game reaches it only through this interface, found on the screen stack. The screen's
// component implements it; a game without the HUD open simply shows nothing.
#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace brick {

class Hud {
 public:
  // The HUD's name on the screen stack.
  static constexpr const char* kScreenName = "GameUI";

  // The open HUD, or null when it is not open. Valid during the current call.
  static Hud* Find();

  // Fills the progress bar with the share of the course run.
  virtual void ShowProgress() = 0;
  // The saved level number and the next one, and the saved coins.
  virtual void ShowLevel() = 0;
  // The bricks the runner has picked up in this run.
  virtual void ShowScore() = 0;
  // Flies `moveCoin` (a coin image already on the canvas) to the coin counter, which then rises
  // by `addCoin`; the HUD destroys the copy when it lands.
  virtual void ShowAddCoinAnimate(engine::GameObject* moveCoin, int addCoin) = 0;

 protected:
  ~Hud() = default;
};

}  // namespace brick
