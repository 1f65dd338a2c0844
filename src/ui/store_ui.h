// The store, screen "StoreUI": two pages, character skins (page 0) and brick styles (page 1),
// each a scrolling list with one item per id, and the lucky draw that is the only way to get new
// items.
//
// Contract:
// - Items. Position i of skinChooses, skinShades and skinItems is skin id i (the same for the
//   brick arrays and brick style ids); the lengths of skinChooses and brickChooses bound the ids
//   a draw can win. An item not owned is shaded, the item in use carries the mark. Pressing an
//   owned item puts it into use at once (saved through Global) and shows it on the character or
//   on every brick of the level in play; pressing a shaded one only clicks and logs.
// - Pages. The store always opens on the skin page, centred on the skin in use. A tab that is not
//   the current page's switches to its page; the current page's tab only clicks and logs.
// - Centring is a value tween of the list's normalised position, owned by the list's object,
//   whose duration in seconds is the x of the goal (0 at the start of a horizontal list, 1 at its
//   end). A new centring does not stop one already running.
// - Closing has two phases: OnCloseClick starts the closing animation and sends the camera back
//   while the store stays open; StoreAnimCtrl pops it when the animation ends.
// - The draw (OnDrawClick, OnAdClick) always draws from the current page, uniformly among the
//   items not owned yet, with the scene's random source. A coin draw is refused, logged and
//   charges nothing when the coins are short or nothing is left. An advertisement draw runs
//   0.1 s after the rewarded advertisement closes, if it granted its reward; that step is owned
//   by the store's object, so it is dropped if the store closes first, and it counts the
//   advertisement even when nothing was left to draw.
// Every button plays the click first. Main thread only.
#pragma once

#include "ads/ad_result_listener.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "services/ui_mgr.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollView;
class Text;
}  // namespace engine

namespace brick {

class StoreAnimCtrl;

class StoreUI : public engine::Component, public IAdResultListener, public ScreenKeys {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<StoreUI>& f);

  // The two kinds of item, one per page.
  enum class Kind { Skin, Brick };

  // The screen's name on the stack and its template, "UI/StoreUI".
  static constexpr const char* kName = "StoreUI";
  // Seconds between an advertisement's close and its free draw.
  static constexpr float kAdRewardDelay = 0.1f;

  // Widgets, set in the screen template.
  engine::Ref<StoreAnimCtrl> animCtrl;  // on the node with the store's animator
  // Per page index: the tab shown while that page is current, and the one shown while not.
  std::vector<engine::Ref<engine::Button>> pageCheckBtns;
  std::vector<engine::Ref<engine::Button>> pageUnCheckBtns;
  engine::Ref<engine::ScrollView> skinScrollRect;   // shown on page 0 only
  engine::Ref<engine::ScrollView> brickScrollRect;  // shown on page 1 only
  engine::Ref<engine::Text> drawCoinTxt;            // coin price of a draw on the current page
  // Per skin id: the "in use" mark, the shade while not owned, and the item (with a button).
  std::vector<engine::Ref<engine::Image>> skinChooses;
  std::vector<engine::Ref<engine::Image>> skinShades;
  std::vector<engine::Ref<engine::RectTransform>> skinItems;
  // The same per brick style id.
  std::vector<engine::Ref<engine::Image>> brickChooses;
  std::vector<engine::Ref<engine::Image>> brickShades;
  std::vector<engine::Ref<engine::RectTransform>> brickItems;
  // Over each draw button: shown, with the reason, while a press would win nothing.
  engine::Ref<engine::GameObject> drawUnusable;
  engine::Ref<engine::Text> drawReason;
  engine::Ref<engine::GameObject> adDrawUnusable;
  engine::Ref<engine::Text> adDrawReason;
  // One mark per stretch of the list a window shows; the one in view is lit (see ShowPageMarks).
  std::vector<engine::Ref<engine::Image>> pageMarks;
  // The draw's reveal: a card that runs over the items that could be won and lands on the prize.
  engine::Ref<engine::GameObject> reveal;
  engine::Ref<engine::Image> revealPicture;
  engine::Ref<engine::Text> revealLabel;

  // Alpha of a page mark that is lit and of one that is not.
  static constexpr float kPageMarkLit = 1.0f;
  static constexpr float kPageMarkUnlit = 0.35f;

  // Items the reveal passes over before it lands on the prize, and how long it rests on each
  // (the first and the last step; the steps slow down between them), then on the prize.
  static constexpr int kRevealHops = 14;
  static constexpr float kRevealFirstStep = 0.05f;
  static constexpr float kRevealLastStep = 0.3f;
  static constexpr float kRevealRestSeconds = 1.2f;
  // What the reveal card says when it lands, and why a draw button cannot be used.
  static constexpr const char* kRevealWon = "NEW!";
  static constexpr const char* kAllOwned = "ALL OWNED";
  static constexpr const char* kAdLoading = "AD LOADING...";

  // Binds the close and draw buttons by handler name.
  void Awake() override;
  // Wires the tabs and item buttons, then shows page 0.
  void Start() override;
  // Keeps the page marks on the part of the list in view, however it moved, and the draw
  // buttons' covers on what can be won and whether an advertisement is ready.
  void LateUpdate() override;

  // Shows the current page's tab as checked and the others as unchecked, shows its list only,
  // refreshes its marks, shades and price, and centres the list on the item in use.
  void ShowPageButtons();
  // Price, marks and shades of the skin page / the brick page.
  void ShowSkinChoose();
  void ShowBrickChoose();

  // The current page's tab: a click and a log line only.
  void OnPageCheck(int btnIndex);
  // Another page's tab: switches to page `btnIndex`.
  void OnPageUnCheck(int btnIndex);
  // Item `btnIndex` of the skin / brick list: puts it into use if owned.
  void OnSkinClick(int btnIndex);
  void OnBrickClick(int btnIndex);

  // Scrolls `scrollRect` so that `target` (an item of its content) comes to the centre of its
  // viewport, as a tween lasting the goal's x in seconds. Null arguments are logged and ignored.
  void CenterItem(engine::ScrollView* scrollRect, engine::RectTransform* target);
  // The world position of the centre of `target`'s rect, whatever its pivot.
  static glm::vec3 GetWidgetWorldPoint(const engine::RectTransform& target);
  // `point` (world space) in `target`'s local space.
  static glm::vec3 GetWorldPointInWidget(const engine::RectTransform& target,
                                         const glm::vec3& point);

  // Starts the closing animation and sends the camera back behind the runner.
  void OnCloseClick();
  // The back key closes the store as its close button does.
  bool OnBack() override;

  // The coin draw: checks the price and what is left, charges, draws, refreshes the HUD's coins
  // and the start screen's hint, and counts it (an analytics event every second coin draw).
  void OnDrawClick();
  // Draws one item of the current page among those not owned, puts it into use, shows it and
  // scrolls to it. It never charges; `takeCoin` is kept for its callers and changes nothing.
  void StartDraw(bool takeCoin);
  // The advertisement draw: asks for a rewarded advertisement of placement RewardDraw.
  void OnAdClick();

  // The items the reveal shows in turn: `hops` of `candidates` (ascending ids that could be
  // won), running forward and round, the last one being `prize`; just the prize when it is the
  // only candidate or not among them.
  static std::vector<int> RevealRun(const std::vector<int>& candidates, int prize, int hops);
  // Seconds the reveal rests on step `step` of `count`, from kRevealFirstStep to kRevealLastStep.
  static float RevealStepSeconds(int step, int count);
  // The item the reveal card shows now, -1 when it is hidden; and whether it has landed.
  int revealShowing() const { return _revealShowing; }
  bool revealLanded() const { return _revealLanded; }

  // IAdResultListener: only the reward and the close that follows it matter.
  void OnAdShow() override;
  void OnAdCompleted() override;
  void OnAdFailed() override;
  void OnAdClosed() override;

  // State, for tests and tools.
  int pageCheck() const { return _pageCheck; }
  bool adShowCompleted() const { return _adShowCompleted; }

 private:
  // One page's widgets.
  struct Page {
    Kind kind;
    const std::vector<engine::Ref<engine::Image>>& chooses;
    const std::vector<engine::Ref<engine::Image>>& shades;
    const std::vector<engine::Ref<engine::RectTransform>>& items;
    const engine::Ref<engine::ScrollView>& scrollRect;
  };
  Page SkinPage() const;
  Page BrickPage() const;
  Page CurrentPage() const;

  void WireTabs();
  void WireItems(const Page& page, void (StoreUI::*handler)(int));
  void ShowChoose(const Page& page);
  void ShowMark(const Page& page, int id);
  void ShowPrice(Kind kind);
  // Shows over each draw button whether, and why, a press would win nothing.
  void ShowDrawButtons(Kind kind);
  Page PageOf(Kind kind) const;
  static bool DrawAdReady();
  // Runs the reveal card over `candidates` to `prize`, replacing a reveal still running.
  void PlayReveal(const Page& page, const std::vector<int>& candidates, int prize);
  void ShowRevealItem(const Page& page, int id);
  // The reveal has reached the prize: the label says so (the reveal's sound belongs here).
  void RevealLanded();
  void HideReveal();
  void ShowPageMarks();
  void CenterOnItem(const Page& page, int id);
  void OnItemClick(const Page& page, int btnIndex);
  // The ids of the page not owned yet, ascending.
  std::vector<int> DrawCandidates(const Page& page) const;
  // The advertisement's free draw, 0.1 s after its close.
  void AdRewardStep();

  int _pageCheck = 0;  // 0 = skins, any other value = brick styles
  bool _adShowCompleted = false;
  int _revealShowing = -1;
  bool _revealLanded = false;
};

}  // namespace brick
