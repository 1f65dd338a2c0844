/*
 * Runs the store: two pages, skins and bricks, served by the same code through a Page record that
 * names the kind and its widgets. A draw, paid with coins or earned by a completed advertisement,
 * ends in StartDraw, which picks an unowned item at random, buys and equips it, redraws the page
 * and starts the reveal. The prize is settled before the reveal, which is only for show.
 * _pageCheck decides which page is drawn from and priced, and LateUpdate refreshes the draw
 * buttons as advertisements come and go. Closing normally leaves the pop to the animation relay.
 */
#include "ui/store_ui.h"

#include "ads/ad_mgr.h"
#include "ads/ad_type.h"
#include "data/global.h"
#include "data/number_rules.h"
#include "data/number_text.h"
#include "data/player_saver.h"
#include "game/camera_ctrl.h"
#include "game/game_mgr.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/random/random.h"
#include "platform/resources/field_set.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/tween/tween_manager.h"
#include "platform/widgets/button.h"
#include "platform/widgets/button_handler_table.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"
#include "player/player.h"
#include "services/analytics_mgr.h"
#include "services/audio_const.h"
#include "services/audio_mgr.h"
#include "services/ui_mgr.h"
#include "ui/game_ui.h"
#include "ui/start_ui.h"
#include "ui/store_anim_ctrl.h"
#include "ui/util.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;
using Kind = StoreUI::Kind;

void PlayClick() {
  AudioMgr::PlayEffect(AudioConst::AudioClick);
}

template <class T>
void SetShown(const engine::Ref<T>& widget, bool shown) {
  if (T* w = widget.get()) w->gameObject().SetActive(shown);
}

// Shows `cover` with `reason` written on it, or hides it when there is no reason.
void ShowUnusable(const engine::Ref<engine::GameObject>& cover,
                  const engine::Ref<engine::Text>& text, const std::string& reason) {
  if (engine::GameObject* c = cover.get()) c->SetActive(!reason.empty());
  if (engine::Text* t = text.get()) t->text = reason;
}

// The component of the open screen `name`; null (logged) when the screen is not open.
template <class T>
T* OpenScreen(const char* name) {
  // An open screen whose root lacks a T gives the same null and the same log line as a closed one.
  engine::GameObject* root = UIMgr::Instance().FindUI(name);
  T* screen = root ? root->GetComponent<T>() : nullptr;
  if (!screen) engine::log::Error("StoreUI: screen ", name, " is not open under the store");
  return screen;
}

// This and the next four helpers are where a Kind becomes the skin half or the brick half of
// Global, so the page code can stay the same for both.
bool IsOwn(Kind kind, int id) {
  const Global& owned = Global::Instance();
  return kind == Kind::Skin ? owned.IsOwnSkin(id) : owned.IsOwnBrick(id);
}

int OwnCount(Kind kind) {
  const Global& owned = Global::Instance();
  return kind == Kind::Skin ? owned.OwnSkinCount() : owned.OwnBrickCount();
}

int CurrentItem(Kind kind) {
  const Global& owned = Global::Instance();
  return kind == Kind::Skin ? owned.curSkin : owned.curBrick;
}

bool BuyItem(Kind kind, int id) {
  Global& owned = Global::Instance();
  return kind == Kind::Skin ? owned.BuySkin(id) : owned.BuyBrick(id);
}

void UseItem(Kind kind, int id) {
  Global& owned = Global::Instance();
  if (kind == Kind::Skin) {
    owned.UseSkin(id);
  } else {
    owned.UseBrick(id);
  }
}

// Shows the item now in use in the game: the character's model, or every brick of the level.
void ShowInGame(Kind kind, int id) {
  GameMgr* game = GameMgr::Instance();
  if (!game) {
    engine::log::Error("StoreUI: no game manager to show item ", id);
    return;
  }
  // Callers have already stored the choice through UseItem, so a missing runner costs only the
  // immediate view of the skin. Bricks are replaced on the level object and need no runner.
  if (kind == Kind::Brick) {
    game->ReplaceLevelBrick(game->levelObj.get(), id);
  } else if (Player* player = Player::InPlay(*game)) {
    player->ShowSkin(id);
  } else {
    engine::log::Error("StoreUI: no runner to show skin ", id);
  }
}

const char* NothingLeftWarning(Kind kind) {
  // Goes to the log only; on screen the player reads kAllOwned over the buttons.
  return kind == Kind::Skin ? "没有空闲皮肤。。。" : "没有空闲砖块。。。";
}

// An analytics event whose id and value are the same text.
void SendCountEvent(const char* name, int count) {
  // "Lucky" with a count of 4 gives Lucky4, so each count is an event id of its own.
  std::string id = name + IntText(count);
  AnalyticsMgr::OnEvent(id, id);
}

}  // namespace

void StoreUI::Awake() {
  engine::ButtonHandlerTable handlers{{"OnCloseClick", [this] { OnCloseClick(); }},
                                      {"OnDrawClick", [this] { OnDrawClick(); }},
                                      {"OnAdClick", [this] { OnAdClick(); }}};
  handlers.Bind(gameObject());
}

void StoreUI::Start() {
  // The wiring adds listeners and nothing here removes them, so it belongs in a step that runs
  // once; a repeat would make one press act twice.
  WireTabs();
  WireItems(SkinPage(), &StoreUI::OnSkinClick);
  WireItems(BrickPage(), &StoreUI::OnBrickClick);
  // Set before ShowPageButtons, which derives the tabs, the visible list and the price from it.
  // The store opens on the skins.
  _pageCheck = 0;
  ShowPageButtons();
}

void StoreUI::LateUpdate() {
  ShowPageMarks();
  // An advertisement loads (or goes) while the store is open.
  ShowDrawButtons(CurrentPage().kind);
}

void StoreUI::ShowPageMarks() {
  const engine::ScrollView* list = CurrentPage().scrollRect.get();
  // The empty check also protects the subtraction below, where an unsigned size of 0 would wrap
  // round.
  if (!list || pageMarks.empty()) return;
  const float last = static_cast<float>(pageMarks.size() - 1);
  // Scales the scroll position to the nearest mark. With 3 marks last is 2, so a position of 0.2
  // gives 0.4 and lights mark 0, while 0.3 gives 0.6 and lights mark 1.
  const auto lit = static_cast<size_t>(std::lround(list->normalizedPosition().x * last));
  // Only the opacity, the fourth colour component, is changed, so the marks keep the tint of the
  // template.
  for (size_t i = 0; i < pageMarks.size(); ++i)
    if (engine::Image* mark = pageMarks[i].get())
      mark->color[3] = i == lit ? kPageMarkLit : kPageMarkUnlit;
}

StoreUI::Page StoreUI::SkinPage() const {
  return {Kind::Skin, skinChooses, skinShades, skinItems, skinScrollRect};
}

StoreUI::Page StoreUI::BrickPage() const {
  return {Kind::Brick, brickChooses, brickShades, brickItems, brickScrollRect};
}

StoreUI::Page StoreUI::CurrentPage() const {
  // Index 0 is the skin page and any other index the brick page, so a third tab would need a
  // change here.
  return _pageCheck != 0 ? BrickPage() : SkinPage();
}

void StoreUI::WireTabs() {
  for (size_t i = 0; i < pageCheckBtns.size(); ++i)
    if (engine::Button* tab = pageCheckBtns[i].get())
      tab->AddListener([this, i] { OnPageCheck(static_cast<int>(i)); });
  for (size_t i = 0; i < pageUnCheckBtns.size(); ++i)
    if (engine::Button* tab = pageUnCheckBtns[i].get())
      tab->AddListener([this, i] { OnPageUnCheck(static_cast<int>(i)); });
}

void StoreUI::WireItems(const Page& page, void (StoreUI::*handler)(int)) {
  for (size_t i = 0; i < page.items.size(); ++i) {
    engine::RectTransform* item = page.items[i].get();
    engine::Button* button = item ? item->gameObject().GetComponent<engine::Button>() : nullptr;
    // A broken entry is logged and skipped without moving the others, which keep their own index
    // and so their item id.
    if (!button) {
      engine::log::Error("StoreUI: item ", static_cast<int>(i), " of the ",
                         page.kind == Kind::Skin ? "skin" : "brick", " list has no button");
      continue;
    }
    // The position in the list is used as the item id by IsOwn, UseItem and the draw, so the order
    // of the template's lists must agree with the ids of the items.
    button->AddListener([this, handler, i] { (this->*handler)(static_cast<int>(i)); });
  }
}

void StoreUI::ShowPageButtons() {
  // Each tab has a checked and an unchecked button, of which one is shown. The unchecked ones, on
  // the pages not open, are those that change the page.
  for (size_t i = 0; i < pageCheckBtns.size(); ++i)
    SetShown(pageCheckBtns[i], static_cast<int>(i) == _pageCheck);
  for (size_t i = 0; i < pageUnCheckBtns.size(); ++i)
    SetShown(pageUnCheckBtns[i], static_cast<int>(i) != _pageCheck);
  bool skins = _pageCheck == 0;
  SetShown(skinScrollRect, skins);
  SetShown(brickScrollRect, !skins);
  Page page = CurrentPage();
  ShowChoose(page);
  CenterOnItem(page, CurrentItem(page.kind));
}

void StoreUI::ShowSkinChoose() {
  ShowChoose(SkinPage());
}

void StoreUI::ShowBrickChoose() {
  ShowChoose(BrickPage());
}

void StoreUI::ShowChoose(const Page& page) {
  ShowPrice(page.kind);
  ShowMark(page, CurrentItem(page.kind));
  for (size_t i = 0; i < page.shades.size(); ++i)
    SetShown(page.shades[i], !IsOwn(page.kind, static_cast<int>(i)));
}

// Switches the other marks off as well, so one item at most stays marked; an id outside the list
// clears them all.
void StoreUI::ShowMark(const Page& page, int id) {
  for (size_t i = 0; i < page.chooses.size(); ++i)
    SetShown(page.chooses[i], static_cast<int>(i) == id);
}

// The price depends on how many items of the kind are owned, so it has to be shown again after a
// win and after a change of page.
void StoreUI::ShowPrice(Kind kind) {
  if (engine::Text* price = drawCoinTxt.get())
    price->text = IntText(Global::DrawCoinTake(OwnCount(kind)));
  ShowDrawButtons(kind);
}

StoreUI::Page StoreUI::PageOf(Kind kind) const {
  return kind == Kind::Skin ? SkinPage() : BrickPage();
}

void StoreUI::ShowDrawButtons(Kind kind) {
  // The buttons still take presses (a press that wins nothing is logged), they only say why.
  const bool nothingLeft = DrawCandidates(PageOf(kind)).empty();
  const int price = Global::DrawCoinTake(OwnCount(kind));
  // Having nothing left to win comes before being short of coins, since more coins would not help.
  // At a price of 500, 499 coins put up the cover with its reason, while 500 leave the reason
  // empty and so hide the cover.
  std::string coinReason;
  if (nothingLeft)
    coinReason = kAllOwned;
  else if (PlayerSaver::GetCoin() < price)
    coinReason = "LUCKY DRAW\nneeds " + Util::ShortNum(price) + " coins";
  ShowUnusable(drawUnusable, drawReason, coinReason);
  std::string adReason;
  if (nothingLeft)
    adReason = kAllOwned;
  else if (!DrawAdReady())
    adReason = kAdLoading;
  ShowUnusable(adDrawUnusable, adDrawReason, adReason);
}

bool StoreUI::DrawAdReady() {
  // A press with no advertisement ready only asks for one to load.
  const AdMgr* ads = AdMgr::Instance();
  const int slot = AdMgr::SlotOf(AdType::RewardDraw);
  // The sign has to be tested before the cast below, which would turn a negative slot into a huge
  // index.
  if (!ads || slot < 0) return false;
  const auto& ad = ads->rewardedAds()[static_cast<size_t>(slot)];
  return ad && ad->IsLoaded();
}

// Lists the items the reveal card steps through: `hops` entries that walk the candidates in order,
// wrap round and finish on the prize. Candidates 2, 5, 7 with prize 5 and 5 hops give 2, 5, 7, 2,
// 5. A lone candidate, fewer than 2 hops or a prize missing from the candidates gives the prize
// alone.
std::vector<int> StoreUI::RevealRun(const std::vector<int>& candidates, int prize, int hops) {
  auto at = std::find(candidates.begin(), candidates.end(), prize);
  if (at == candidates.end() || candidates.size() < 2 || hops < 2) return {prize};
  const int count = static_cast<int>(candidates.size());
  const int last = static_cast<int>(at - candidates.begin());
  std::vector<int> run;
  // Counting back from the prize makes it the last entry. The remainder of a negative number is
  // not positive in C++, so count is added and the remainder taken again: with last 1, back 3 and
  // count 3, -2 becomes 1.
  for (int back = hops - 1; back >= 0; --back)
    run.push_back(candidates[static_cast<size_t>(((last - back) % count + count) % count)]);
  return run;
}

// The wait goes from kRevealFirstStep to kRevealLastStep with the square of the progress, so most
// of the change falls in the later steps. Of 5 steps, step 2 has t = 0.5 and is a quarter of the
// way. A single step takes the last wait, which also keeps the division below from being by zero.
float StoreUI::RevealStepSeconds(int step, int count) {
  if (count < 2) return kRevealLastStep;
  float t = std::clamp(static_cast<float>(step) / static_cast<float>(count - 1), 0.0f, 1.0f);
  return kRevealFirstStep + (kRevealLastStep - kRevealFirstStep) * (t * t);
}

void StoreUI::PlayReveal(const Page& page, const std::vector<int>& candidates, int prize) {
  engine::GameObject* card = reveal.get();
  if (!card) return;
  engine::TweenManager& tweens = scene().tweens();
  // Stops a reveal still running from an earlier draw, whose remaining callbacks would change the
  // picture and hide the card in the middle of this one.
  tweens.KillTweensOf(card);
  card->SetActive(true);
  _revealLanded = false;
  // The label still holds the text of an earlier win, which would announce this prize before the
  // card lands on it.
  if (engine::Text* label = revealLabel.get()) label->text.clear();
  const std::vector<int> run = RevealRun(candidates, prize, kRevealHops);
  const int count = static_cast<int>(run.size());
  const Kind kind = page.kind;
  // The sequence belongs to the card, which is how KillTweensOf finds it at the next draw.
  engine::TweenSequence steps = tweens.Sequence(card);
  for (int i = 0; i < count; ++i) {
    // The callbacks fire after this method has returned, so they copy the kind and the id and
    // build the page again instead of referring to `page` or `run`.
    const int id = run[static_cast<size_t>(i)];
    steps.AppendCallback([this, kind, id] { ShowRevealItem(PageOf(kind), id); })
        .AppendInterval(RevealStepSeconds(i, count));
  }
  // By now the prize, the last entry of the run, has been on the card for its own wait. The sound
  // and the label follow, then a rest before the card goes away.
  steps.AppendCallback([this] { RevealLanded(); })
      .AppendInterval(kRevealRestSeconds)
      .AppendCallback([this] { HideReveal(); });
}

// Borrows the sprite from the item's child named "Picture", so the reveal needs no table of
// pictures. If the id is outside the list, or the child or its image is missing, the card keeps
// the picture it had, though _revealShowing still takes the new id.
void StoreUI::ShowRevealItem(const Page& page, int id) {
  _revealShowing = id;
  const engine::RectTransform* item =
      id >= 0 && static_cast<size_t>(id) < page.items.size() ? page.items[id].get() : nullptr;
  const engine::GameObject* picture = item ? item->gameObject().FindChild("Picture") : nullptr;
  const engine::Image* source = picture ? picture->GetComponent<engine::Image>() : nullptr;
  if (engine::Image* shown = revealPicture.get(); shown && source) shown->sprite = source->sprite;
}

void StoreUI::RevealLanded() {
  _revealLanded = true;
  AudioMgr::PlayEffect(AudioConst::AudioReveal);
  if (engine::Text* label = revealLabel.get()) label->text = kRevealWon;
}

void StoreUI::HideReveal() {
  // -1 stands for no item on the card, since ids start at 0.
  _revealShowing = -1;
  if (engine::GameObject* card = reveal.get()) card->SetActive(false);
}

// The checked button belongs to the page already open, so a press changes nothing.
void StoreUI::OnPageCheck(int btnIndex) {
  PlayClick();
  engine::log::Info("OnPageSkinChose:", btnIndex);
}

void StoreUI::OnPageUnCheck(int btnIndex) {
  PlayClick();
  engine::log::Info("OnPageBrickChose:", btnIndex);
  if (btnIndex == _pageCheck) return;
  _pageCheck = btnIndex;
  ShowPageButtons();
}

void StoreUI::OnSkinClick(int btnIndex) {
  OnItemClick(SkinPage(), btnIndex);
}

void StoreUI::OnBrickClick(int btnIndex) {
  OnItemClick(BrickPage(), btnIndex);
}

void StoreUI::OnItemClick(const Page& page, int btnIndex) {
  PlayClick();
  // Both lists log the same text.
  engine::log::Info("Btn Index:", btnIndex, " Skin:", btnIndex);
  // Items not yet owned still take the press, with its click and log line, but cannot be put in
  // use.
  if (!IsOwn(page.kind, btnIndex)) return;
  ShowMark(page, btnIndex);
  UseItem(page.kind, btnIndex);
  ShowInGame(page.kind, btnIndex);
}

void StoreUI::CenterOnItem(const Page& page, int id) {
  if (id < 0 || static_cast<size_t>(id) >= page.items.size()) {
    engine::log::Error("StoreUI: no item ", id, " to centre the list on");
    return;
  }
  CenterItem(page.scrollRect.get(), page.items[static_cast<size_t>(id)].get());
}

// Finds the centre of the widget in world space whatever its pivot. The offset leads from pivot to
// centre: at a width of 200, pivot x 0 gives +100 and pivot x 1 gives -100. The sum lies in the
// parent's space, so the parent converts it; without a parent it is already a world position.
glm::vec3 StoreUI::GetWidgetWorldPoint(const engine::RectTransform& target) {
  glm::vec2 size = target.size();
  glm::vec2 pivot = target.pivot();
  glm::vec3 offset((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f);
  glm::vec3 local = target.transform().localPosition() + offset;
  engine::Transform* parent = target.transform().parent();
  return parent ? parent->TransformPoint(local) : local;
}

glm::vec3 StoreUI::GetWorldPointInWidget(const engine::RectTransform& target,
                                         const glm::vec3& point) {
  return target.transform().InverseTransformPoint(point);
}

void StoreUI::CenterItem(engine::ScrollView* scrollRect, engine::RectTransform* target) {
  engine::RectTransform* view = scrollRect ? scrollRect->viewRect() : nullptr;
  engine::RectTransform* own =
      scrollRect ? scrollRect->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  engine::RectTransform* content = scrollRect ? scrollRect->content.get() : nullptr;
  if (!view || !own || !content || !target) {
    engine::log::Error("StoreUI.CenterItem: needs a scroll view with its content and an item");
    return;
  }
  // Both centres are brought into the scroll view's own space, so that their difference can be
  // compared with the widget sizes below.
  glm::vec3 item = GetWorldPointInWidget(*own, GetWidgetWorldPoint(*target));
  glm::vec3 middle = GetWorldPointInWidget(*own, GetWidgetWorldPoint(*view));
  // The shift is how far the content must move, and dividing it by the scrollable range turns it
  // into a share of the normalized position. An item 150 to the right of the middle gives -150;
  // with content 1000 wide and a view of 400 the share is -0.25, so a position of 0.2 becomes
  // 0.45.
  glm::vec2 shift(middle.x - item.x, middle.y - item.y);
  glm::vec2 range = content->size() - view->size();
  // An axis with nothing to scroll keeps its position.
  glm::vec2 share(range.x > 0.0f ? shift.x / range.x : 0.0f,
                  range.y > 0.0f ? shift.y / range.y : 0.0f);
  // The clamp stops the list at its ends, so items near either end may rest off centre.
  glm::vec2 goal = glm::clamp(scrollRect->normalizedPosition() - share, 0.0f, 1.0f);

  // The tween's callbacks run on later frames, so they hold a Ref and test it instead of keeping
  // the raw pointer.
  engine::Ref<engine::ScrollView> list(scrollRect);
  scene().tweens().To(
      &scrollRect->gameObject(),
      [list] { return list ? list->normalizedPosition() : glm::vec2(0.0f); },
      [list](const glm::vec2& position) {
        if (engine::ScrollView* s = list.get()) s->SetNormalizedPosition(position);
      },
      goal, goal.x);
}

void StoreUI::OnCloseClick() {
  PlayClick();
  StoreAnimCtrl* relay = animCtrl.get();
  engine::Animator* animator = relay ? relay->animator.get() : nullptr;
  const engine::AnimatorController* controller = animator ? animator->controller().get() : nullptr;
  // With the parameter present this only starts the animation, and StoreAnimCtrl pops the store
  // when the clip's event arrives.
  if (controller && controller->FindParameter("Close") >= 0) {
    animator->SetBool("Close", true);
  } else {
    // Only the closing animation's end pops the store: without it the player would be stuck.
    engine::log::Error(
        "StoreUI.OnCloseClick: the store has no closing animation; it closes at once");
    if (UIMgr::Instance().HasUI(kName)) UIMgr::Instance().Pop();
  }
  // The camera leaves the close-up in both cases, without waiting for the closing animation.
  if (CameraCtrl* camera = CameraCtrl::Main(scene())) {
    camera->MoveStoreAway();
  } else {
    engine::log::Error("StoreUI.OnCloseClick: no camera controller on the main camera");
  }
}

bool StoreUI::OnBack() {
  OnCloseClick();
  return true;
}

// Goes by the length of the page's list of marks, so an item without an entry there cannot be won.
// The ids come out in ascending order, which is the order the reveal walks through.
std::vector<int> StoreUI::DrawCandidates(const Page& page) const {
  std::vector<int> candidates;
  for (size_t i = 0; i < page.chooses.size(); ++i)
    if (!IsOwn(page.kind, static_cast<int>(i))) candidates.push_back(static_cast<int>(i));
  return candidates;
}

void StoreUI::OnDrawClick() {
  PlayClick();
  Page page = CurrentPage();
  int price = Global::DrawCoinTake(OwnCount(page.kind));
  int coins = PlayerSaver::GetCoin();
  // Both refusals come before any coins are taken, and coins equal to the price are enough.
  if (coins < price) {
    engine::log::Warning("金币不足...");
    return;
  }
  if (DrawCandidates(page).empty()) {
    engine::log::Warning(NothingLeftWarning(page.kind));
    return;
  }
  {
    // The price and the prize are saved together: a draw cut short (the game killed between
    // the saves) must not take the coins without giving the prize.
    engine::PreferenceStore::Group draw(engine::Prefs::Current());
    PlayerSaver::SetCoin(coins - price);
    StartDraw(false);
  }
  // Both screens are expected to be open under the store. A missing one is logged and skipped, and
  // the draw stands.
  if (GameUI* hud = OpenScreen<GameUI>(GameUI::kName)) hud->ShowCoin();
  if (StartUI* start = OpenScreen<StartUI>(StartUI::kName)) start->ShowTip();
  int count = SaturatedAdd(PlayerSaver::GetCoinBuy(), 1);
  PlayerSaver::SetCoinBuy(count);
  // Only even totals are reported: the second paid draw sends Lucky2, the third nothing and the
  // fourth Lucky4.
  if (count % 2 == 0) SendCountEvent("Lucky", count);
}

void StoreUI::StartDraw(bool /*takeCoin*/) {
  Page page = CurrentPage();
  // Taken before the purchase, so the list still contains the prize when PlayReveal looks for it;
  // read afterwards, it would leave the prize out.
  std::vector<int> candidates = DrawCandidates(page);
  if (candidates.empty()) {
    engine::log::Warning(NothingLeftWarning(page.kind));
    return;
  }
  // The pick is used as an index, so this relies on Range leaving out its upper bound: 3
  // candidates give 0, 1 or 2.
  int pick = scene().random().Range(0, static_cast<int>(candidates.size()));
  int prize = candidates[static_cast<size_t>(pick)];
  // The prize is equipped and shown in the game only if the purchase was accepted.
  if (BuyItem(page.kind, prize)) {
    UseItem(page.kind, prize);
    ShowInGame(page.kind, prize);
  }
  ShowChoose(page);
  CenterOnItem(page, prize);
  ShowPrice(page.kind);
  PlayReveal(page, candidates, prize);
}

void StoreUI::OnAdClick() {
  PlayClick();
  // Cleared before each showing, so that a completion left from an earlier advertisement cannot
  // reward one closed early.
  _adShowCompleted = false;
  if (AdMgr* ads = AdMgr::Instance()) {
    ads->ShowAd(AdType::RewardDraw, this);
  } else {
    engine::log::Error("StoreUI.OnAdClick: no ad manager");
  }
}

void StoreUI::OnAdShow() {}

void StoreUI::OnAdCompleted() {
  engine::log::Info("StoreUI OnAdCompleted PageCheck:", _pageCheck);
  // Completion only raises the flag; the draw waits until the advertisement has been closed and
  // the store can be seen again.
  _adShowCompleted = true;
}

void StoreUI::OnAdFailed() {}

void StoreUI::OnAdClosed() {
  if (!_adShowCompleted) return;
  // The delayed reward is a sequence tied to the store's own object, and the prize is drawn only
  // when it fires.
  scene().tweens().Sequence(&gameObject()).AppendInterval(kAdRewardDelay).AppendCallback([this] {
    AdRewardStep();
  });
}

// Takes no coins, and unlike the paid draw reports each count, not every second one.
void StoreUI::AdRewardStep() {
  StartDraw(false);
  int count = SaturatedAdd(PlayerSaver::GetAdDraw(), 1);
  PlayerSaver::SetAdDraw(count);
  SendCountEvent("ADaward", count);
}

void StoreUI::Describe(engine::FieldSet<StoreUI>& f) {
  // The strings are the names templates use for these fields, so renaming one means changing the
  // store template as well.
  f.Field("animCtrl", &StoreUI::animCtrl);
  f.Field("pageMarks", &StoreUI::pageMarks);
  f.Field("drawUnusable", &StoreUI::drawUnusable);
  f.Field("drawReason", &StoreUI::drawReason);
  f.Field("adDrawUnusable", &StoreUI::adDrawUnusable);
  f.Field("adDrawReason", &StoreUI::adDrawReason);
  f.Field("reveal", &StoreUI::reveal);
  f.Field("revealPicture", &StoreUI::revealPicture);
  f.Field("revealLabel", &StoreUI::revealLabel);
  f.Field("pageCheckBtns", &StoreUI::pageCheckBtns);
  f.Field("pageUnCheckBtns", &StoreUI::pageUnCheckBtns);
  f.Field("skinScrollRect", &StoreUI::skinScrollRect);
  f.Field("brickScrollRect", &StoreUI::brickScrollRect);
  f.Field("drawCoinTxt", &StoreUI::drawCoinTxt);
  f.Field("skinChooses", &StoreUI::skinChooses);
  f.Field("skinShades", &StoreUI::skinShades);
  f.Field("skinItems", &StoreUI::skinItems);
  f.Field("brickChooses", &StoreUI::brickChooses);
  f.Field("brickShades", &StoreUI::brickShades);
  f.Field("brickItems", &StoreUI::brickItems);
}

}  // namespace brick
