// The start screen, "StartUI": stands over each newly built level until the player taps to start.
// It opens the settings and the store, and sells the two upgrades bought with coins: the coin
// level (what each coin on the course is worth) and the balance level (the result screen's payout
// multiplier).
//
// Contract:
// - It keeps no state: everything shown is read from the saved state when shown.
// - An upgrade is bought only with coins at least its price; a refused one changes nothing.
// - The store hint (`skinTip`) keeps the template's visibility until ShowTip() runs; the store
//   calls it after a coin-paid draw.
// Every button handler plays the click first. Main thread only.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "services/ui_mgr.h"

#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace brick {

class StartUI : public engine::Component, public ScreenKeys {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<StartUI>& f);

  // The screen's name on the stack and its template, "UI/StartUI".
  static constexpr const char* kName = "StartUI";

  // Widgets, set in the screen template.
  engine::Ref<engine::Text> tapTxt;            // tap-to-start caption; left as the template has it
  engine::Ref<engine::Image> skinTip;          // store hint, shown by ShowTip
  engine::Ref<engine::Text> coinLevel;         // "LV." + coin level
  engine::Ref<engine::Text> coinLevelTake;     // coin upgrade price, Util::ShortNum
  engine::Ref<engine::Text> balanceLevel;      // "LV." + balance level
  engine::Ref<engine::Text> balanceLevelTake;  // balance upgrade price, Util::ShortNum
  // Marks shown while the coins buy an upgrade, and while they buy a draw of a kind with items
  // left to win (see ShowMarks).
  engine::Ref<engine::GameObject> coinLevelMark;
  engine::Ref<engine::GameObject> balanceLevelMark;
  engine::Ref<engine::GameObject> storeMark;
  // What the store hides while it is open over this screen (the buttons and the caption).
  std::vector<engine::Ref<engine::GameObject>> hiddenUnderStore;

  // Binds the template's buttons by handler name.
  void Awake() override;
  // Shows both upgrade levels and prices.
  void Start() override;
  // Hides `hiddenUnderStore` while the store is open; otherwise keeps the marks up to date.
  void Update() override;

  // Closes the start screen and starts the run.
  void OnTapStartClick();
  // Opens the settings screen over this one.
  void OnSettingClick();
  // The menu key opens the settings as the settings button does.
  bool OnMenu() override;
  // Opens the store over this one and moves the camera to its close-up.
  void OnStoreClick();
  // Buy a coin level / a balance level.
  void OnCoinLevelCLick();
  void OnBalanceLevelClick();

  // Shows the store hint when a lucky draw is affordable and something is left to draw.
  void ShowTip();
  // Shows each upgrade's mark when the saved coins buy it, and the store's mark when they buy a
  // coin draw of a kind that still has items to win. Changes no saved value.
  void ShowMarks();

 private:
  // One upgrade: its saved level's accessors and its two widgets.
  struct Upgrade {
    int (*get)();
    void (*set)(int);
    const engine::Ref<engine::Text>& level;
    const engine::Ref<engine::Text>& price;
    const engine::Ref<engine::GameObject>& mark;
  };
  Upgrade CoinUpgrade() const;
  Upgrade BalanceUpgrade() const;
  void ShowUpgrade(const Upgrade& upgrade);
  void BuyUpgrade(const Upgrade& upgrade);
};

}  // namespace brick
