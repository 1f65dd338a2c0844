/*
 * Drives the start screen: the tap that begins the run, the ways into the settings and the store,
 * and two upgrades bought with coins. Both upgrades share one path: an Upgrade record joins the
 * saved level's accessors to its widgets, ShowUpgrade draws it and BuyUpgrade charges for it.
 * Update hides a list of nodes while the store is open and otherwise works out the marks again, so
 * a change of coins made elsewhere shows without a notification. Prices come from GameMgr, and
 * without one nothing is priced or sold.
 */
#include "ui/start_ui.h"

#include "data/global.h"
#include "data/main_const.h"
#include "data/number_rules.h"
#include "data/number_text.h"
#include "data/player_saver.h"
#include "game/camera_ctrl.h"
#include "game/game_mgr.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/field_set.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button_handler_table.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "services/audio_const.h"
#include "services/audio_mgr.h"
#include "services/ui_mgr.h"
#include "ui/game_ui.h"
#include "ui/store_ui.h"
#include "ui/util.h"

#include <string>

namespace brick {
namespace {

using GameSaveData::PlayerSaver;

void SetShown(const engine::Ref<engine::GameObject>& node, bool shown) {
  if (engine::GameObject* n = node.get()) n->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& widget, std::string text) {
  if (engine::Text* t = widget.get()) t->text = std::move(text);
}

void PlayClick() {
  AudioMgr::PlayEffect(AudioConst::AudioClick);
}

}  // namespace

void StartUI::Awake() {
  // Handler names are matched as text, so an odd spelling such as OnCoinLevelCLick has to stay the
  // same here and in the template.
  engine::ButtonHandlerTable handlers{{"OnTapStartClick", [this] { OnTapStartClick(); }},
                                      {"OnSettingClick", [this] { OnSettingClick(); }},
                                      {"OnStoreClick", [this] { OnStoreClick(); }},
                                      {"OnCoinLevelCLick", [this] { OnCoinLevelCLick(); }},
                                      {"OnBalanceLevelClick", [this] { OnBalanceLevelClick(); }}};
  handlers.Bind(gameObject());
}

void StartUI::Start() {
  ShowUpgrade(CoinUpgrade());
  ShowUpgrade(BalanceUpgrade());
  ShowMarks();
}

void StartUI::Update() {
  // The store's panel and the camera's close-up take the screen; these would only show through.
  const bool underStore = UIMgr::Instance().HasUI(StoreUI::kName);
  // The nodes are set in both directions on each update, so closing the store brings them back
  // without an event.
  for (const engine::Ref<engine::GameObject>& node : hiddenUnderStore)
    if (engine::GameObject* n = node.get()) n->SetActive(!underStore);
  // Has to follow the loop: a mark that is also listed in hiddenUnderStore has just been turned on
  // there, and this call settles it by price.
  if (!underStore) ShowMarks();
}

void StartUI::ShowMarks() {
  GameMgr* game = GameMgr::Instance();
  if (!game) return;
  const int coins = PlayerSaver::GetCoin();
  // This is the test BuyUpgrade applies: at a price of 100, 100 coins show the mark and 99 do not.
  for (const Upgrade& upgrade : {CoinUpgrade(), BalanceUpgrade()})
    SetShown(upgrade.mark, coins >= game->LevelUpTakeCoin(upgrade.get()));
  const Global& owned = Global::Instance();
  // Each kind is judged alone, at the price for its own owned count. A complete skin collection
  // cannot light the mark however many coins there are, but an affordable brick still to be won
  // can.
  auto drawable = [coins](int ownCount, int total) {
    return ownCount < total && coins >= Global::DrawCoinTake(ownCount);
  };
  SetShown(storeMark, drawable(owned.OwnSkinCount(), MainConst::SkinTotalCount) ||
                          drawable(owned.OwnBrickCount(), MainConst::BrickTotalCount));
}

void StartUI::OnTapStartClick() {
  PlayClick();
  engine::log::Info("StartUI Tap Down ...");
  // The code after this uses no member of the screen, so it does not depend on the screen
  // outliving its pop.
  UIMgr::Instance().Pop();
  if (GameMgr* game = GameMgr::Instance())
    game->isStart = true;
  else
    engine::log::Error("StartUI.OnTapStartClick: no game manager");
}

void StartUI::OnSettingClick() {
  PlayClick();
  UIMgr::Instance().Push("SettingUI");
}

bool StartUI::OnMenu() {
  OnSettingClick();
  return true;
}

void StartUI::OnStoreClick() {
  PlayClick();
  UIMgr::Instance().Push("StoreUI");
  if (CameraCtrl* camera = CameraCtrl::Main(scene()))
    camera->MoveStoreNear();
  else
    engine::log::Error("StartUI.OnStoreClick: no camera controller on the main camera");
}

void StartUI::OnCoinLevelCLick() {
  PlayClick();
  BuyUpgrade(CoinUpgrade());
}

void StartUI::OnBalanceLevelClick() {
  PlayClick();
  BuyUpgrade(BalanceUpgrade());
}

// The record refers to this screen's widgets instead of copying them, so it must not outlive the
// screen; callers build a new one for each use.
StartUI::Upgrade StartUI::CoinUpgrade() const {
  return {&PlayerSaver::GetCoinLevel, &PlayerSaver::SetCoinLevel, coinLevel, coinLevelTake,
          coinLevelMark};
}

StartUI::Upgrade StartUI::BalanceUpgrade() const {
  return {&PlayerSaver::GetBalanceLevel, &PlayerSaver::SetBalanceLevel, balanceLevel,
          balanceLevelTake, balanceLevelMark};
}

void StartUI::ShowUpgrade(const Upgrade& upgrade) {
  GameMgr* game = GameMgr::Instance();
  if (!game) {
    engine::log::Error("StartUI: no game manager to price the upgrades");
    return;
  }
  int level = upgrade.get();
  SetText(upgrade.level, "LV." + IntText(level));
  SetText(upgrade.price, Util::ShortNum(game->LevelUpTakeCoin(level)));
}

void StartUI::BuyUpgrade(const Upgrade& upgrade) {
  GameMgr* game = GameMgr::Instance();
  if (!game) {
    engine::log::Error("StartUI: no game manager to price the upgrade");
    return;
  }
  int level = upgrade.get();
  int price = game->LevelUpTakeCoin(level);
  int coins = PlayerSaver::GetCoin();
  // Leaves before the save group is opened, so a refusal writes nothing.
  if (coins < price) return;
  {
    // The price and the new level are one save: a crash between them never takes the coins
    // without the upgrade.
    engine::PreferenceStore::Group purchase(engine::Prefs::Current());
    PlayerSaver::SetCoin(coins - price);
    // The saturating add keeps a level at the top of the int range from overflowing.
    upgrade.set(SaturatedAdd(level, 1));
  }
  // Runs after the group has ended and reads the level again, so the widgets show the new level
  // and the price of the one after it.
  ShowUpgrade(upgrade);
  if (GameUI* hud = GameUI::Find()) hud->ShowCoin();
}

void StartUI::ShowTip() {
  engine::Image* tip = skinTip.get();
  if (!tip) return;
  const Global& owned = Global::Instance();
  int skins = owned.OwnSkinCount();
  int bricks = owned.OwnBrickCount();
  int coins = PlayerSaver::GetCoin();
  bool somethingLeft = skins < MainConst::SkinTotalCount && bricks < MainConst::BrickTotalCount;
  bool affordable = coins >= Global::DrawCoinTake(skins) || coins >= Global::DrawCoinTake(bricks);
  tip->gameObject().SetActive(somethingLeft && affordable);
}

void StartUI::Describe(engine::FieldSet<StartUI>& f) {
  f.Field("tapTxt", &StartUI::tapTxt);
  f.Field("skinTip", &StartUI::skinTip);
  f.Field("coinLevel", &StartUI::coinLevel);
  f.Field("coinLevelTake", &StartUI::coinLevelTake);
  f.Field("balanceLevel", &StartUI::balanceLevel);
  f.Field("balanceLevelTake", &StartUI::balanceLevelTake);
  f.Field("coinLevelMark", &StartUI::coinLevelMark);
  f.Field("balanceLevelMark", &StartUI::balanceLevelMark);
  f.Field("storeMark", &StartUI::storeMark);
  f.Field("hiddenUnderStore", &StartUI::hiddenUnderStore);
}

}  // namespace brick
