#include "autoplay/autoplay_bot.h"

#include "ads/ad_overlay_screen.h"
#include "data/global.h"
#include "data/main_const.h"
#include "data/player_saver.h"
#include "data/setting_saver.h"
#include "game/game_mgr.h"
#include "game/game_session.h"
#include "game/level_config.h"
#include "player/player.h"
#include "services/ui_mgr.h"
#include "ui/balance_ui.h"
#include "ui/run_guide.h"
#include "ui/store_ui.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/widgets/button.h"
#include "platform/widgets/rect_transform.h"

#include <string>
#include <string_view>

namespace brick::autoplay {

namespace {

using GameSaveData::PlayerSaver;
using GameSaveData::SettingSaver;

// The tappable button bound to `handler` on an open screen, or null.
engine::Button* ButtonFor(engine::Scene& scene, std::string_view handler) {
  for (engine::Button* b : scene.FindObjectsOfType<engine::Button>())
    if (b->onClickHandler == handler && b->interactable && b->isActiveAndEnabled()) return b;
  return nullptr;
}

// Where a person would put a finger to tap the button: the centre of its rectangle on screen.
glm::vec2 ScreenCentre(const engine::Button& button) {
  if (const auto* rect = button.gameObject().GetComponent<engine::RectTransform>()) {
    glm::vec3 c = rect->WorldCenter();
    return {c.x, c.y};
  }
  glm::vec3 p = button.transform().position();
  return {p.x, p.y};
}

// The close button of the advertisement overlay, once it shows.
engine::Button* AdCloseButton(engine::Scene& scene) {
  for (AdOverlayScreen* screen : scene.FindObjectsOfType<AdOverlayScreen>()) {
    engine::Button* b = screen->closeButton.get();
    if (b && b->interactable && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

// The tab of the store page not shown now.
engine::Button* OtherStoreTab(engine::Scene& scene) {
  for (StoreUI* store : scene.FindObjectsOfType<StoreUI>()) {
    const size_t other = store->pageCheck() == 0 ? 1 : 0;
    if (other >= store->pageUnCheckBtns.size()) continue;
    engine::Button* b = store->pageUnCheckBtns[other].get();
    if (b && b->interactable && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

// A draw's reveal still running over the items, before it lands on the prize.
bool RevealRunning(engine::Scene& scene) {
  StoreUI* store = scene.FindObjectOfType<StoreUI>();
  return store && store->revealShowing() >= 0 && !store->revealLanded();
}

int OwnedItems() {
  const Global& owned = Global::Instance();
  return owned.OwnSkinCount() + owned.OwnBrickCount();
}

}  // namespace

AutoplayBot::AutoplayBot(BotSettings settings) : settings_(std::move(settings)) {
  if (settings_.randomPlay) random_.emplace(*settings_.randomPlay, settings_.randomOdds);
}

std::optional<RunRecord> AutoplayBot::Act(GameSession& session, float dt) {
  auto bound = session.Bind();
  engine::Scene& scene = session.scene();
  if (tapping_) {
    scene.input().SetPointer(false, *tapping_);
    tapping_.reset();
    return std::nullopt;
  }
  if (session.ads().overlay().open()) {
    WatchAd(scene, dt);
    return std::nullopt;
  }
  adWatch_.reset();
  GameMgr* gm = GameMgr::Instance();
  engine::GameObject* level = gm ? gm->levelObj.get() : nullptr;
  if (!level || !gm->player) {
    Release(scene);
    phase_ = Phase::NoLevel;
    return std::nullopt;
  }

  std::optional<RunRecord> handedOver;
  if (level != level_.get()) {
    if (finished_) {
      finished_->coins = PlayerSaver::GetCoin();
      handedOver = std::move(finished_);
      finished_.reset();
    }
    BeginLevel(*level);
  }

  switch (phase_) {
    case Phase::NoLevel:
    case Phase::Ready:
      if (gm->isStart) {
        phase_ = Phase::Running;
        Run(scene, dt);
        break;
      }
      Release(scene);
      waited_ += dt;
      if (waited_ < settings_.lookSeconds) break;
      if (!VisitStore(scene) && !VisitSettings(scene)) StartRun(scene);
      break;
    case Phase::Running:
      if (gm->isOver) {
        EndRun();
        Release(scene);
      } else {
        Run(scene, dt);
      }
      break;
    case Phase::Result:
      if (!gm->isOver) {  // resumed by an advertisement
        ++run_.revives;
        phase_ = Phase::Running;
        Run(scene, dt);
      } else {
        LeaveResult(scene, dt);
      }
      break;
  }
  return handedOver;
}

void AutoplayBot::BeginLevel(engine::GameObject& level) {
  GameMgr* gm = GameMgr::Instance();
  level_.reset(&level);
  phase_ = Phase::Ready;
  waited_ = 0.0;
  run_ = RunRecord{};
  if (random_) {
    storeVisit_ = random_->Chance(random_->odds().storeVisit) ? Visit::Due : Visit::Done;
    settingsVisit_ = random_->Chance(random_->odds().settingsVisit) ? Visit::Due : Visit::Done;
    random_->BeginRun();
  } else {
    storeVisit_ = settings_.visitStore ? Visit::Due : Visit::Done;
    settingsVisit_ = Visit::Done;
  }
  run_.level = PlayerSaver::GetLevelId();
  run_.levelTemplate = gm->levelTemplate();
  if (const LevelConfig* config = gm->levelConfig.get()) run_.endFlower = config->endFlower;
}

bool AutoplayBot::VisitStore(engine::Scene& scene) {
  // Each step taps one button, then looks at the screen again before the next.
  auto tap = [&](std::string_view handler, Visit next) {
    TapButton(scene, handler);
    storeVisit_ = next;
  };
  switch (storeVisit_) {
    case Visit::Due:
      if (!ButtonFor(scene, "OnStoreClick")) {
        storeVisit_ = Visit::Done;
        return false;
      }
      ownedAtStoreOpen_ = OwnedItems();
      if (random_) tapsLeft_ = random_->Count(random_->odds().storeTapsAtMost);
      tap("OnStoreClick", Visit::Opened);
      return true;
    case Visit::Opened: {
      if (random_) {
        TapInStore(scene);
        return true;
      }
      // The skin page opens first; a draw there costs the price of the owned skins' count.
      const Global& owned = Global::Instance();
      bool affordable = owned.OwnSkinCount() < MainConst::SkinTotalCount &&
                        PlayerSaver::GetCoin() >= Global::DrawCoinTake(owned.OwnSkinCount());
      if (affordable) {
        tap("OnDrawClick", Visit::Drawn);
      } else {
        tap("OnCloseClick", Visit::Closing);
      }
      return true;
    }
    case Visit::Drawn:
      // A person watches the reveal land on the prize before closing the store.
      if (RevealRunning(scene)) return true;
      tap("OnCloseClick", Visit::Closing);
      return true;
    case Visit::Closing:
      // The store leaves only when its closing animation ends.
      if (UIMgr::Instance().HasUI("StoreUI")) return true;
      run_.storeDraws += OwnedItems() - ownedAtStoreOpen_;
      storeVisit_ = Visit::Done;
      waited_ = 0.0;
      return true;
    case Visit::Done:
      return false;
  }
  return false;
}

void AutoplayBot::TapInStore(engine::Scene& scene) {
  switch (random_->PickStoreTap(tapsLeft_--)) {
    case StoreTap::Draw:
      // Pressed whether or not the coins cover it, as a careless player does; the store
      // refuses a draw it cannot sell.
      TapButton(scene, "OnDrawClick");
      break;
    case StoreTap::AdDraw:
      TapButton(scene, "OnAdClick");
      break;
    case StoreTap::TurnPage:
      if (engine::Button* tab = OtherStoreTab(scene)) Tap(scene, ScreenCentre(*tab));
      waited_ = 0.0;
      break;
    case StoreTap::Close:
      TapButton(scene, "OnCloseClick");
      storeVisit_ = Visit::Closing;
      break;
  }
}

bool AutoplayBot::VisitSettings(engine::Scene& scene) {
  switch (settingsVisit_) {
    case Visit::Due:
      if (!TapButton(scene, "OnSettingClick")) {
        settingsVisit_ = Visit::Done;
        return false;
      }
      tapsLeft_ = random_->Count(random_->odds().switchTapsAtMost);
      soundSeen_ = SettingSaver::IsAudioOpen();
      vibrationSeen_ = SettingSaver::IsVibrateOpen();
      settingsVisit_ = Visit::Opened;
      return true;
    case Visit::Opened:
      CountSettingChanges();
      TapInSettings(scene);
      return true;
    case Visit::Closing:
      if (UIMgr::Instance().HasUI("SettingUI")) return true;
      settingsVisit_ = Visit::Done;
      waited_ = 0.0;
      return true;
    case Visit::Drawn:
    case Visit::Done:
      return false;
  }
  return false;
}

void AutoplayBot::TapInSettings(engine::Scene& scene) {
  if (tapsLeft_-- <= 0) {
    TapButton(scene, "OnCloseUI");
    settingsVisit_ = Visit::Closing;
    return;
  }
  // Each switch shows one of its two buttons: the one that turns it off while it is on.
  const bool sound = random_->PickSwitch() == 0;
  const char* on = sound ? "OnAudioOpenClick" : "OnVibrateOpenClick";
  const char* off = sound ? "OnAudioCloseClick" : "OnVibrateCloseClick";
  if (!TapButton(scene, on)) TapButton(scene, off);
}

void AutoplayBot::CountSettingChanges() {
  // What the switches show now against what they showed before the last tap.
  const bool sound = SettingSaver::IsAudioOpen();
  const bool vibration = SettingSaver::IsVibrateOpen();
  run_.settingChanges += (sound != soundSeen_ ? 1 : 0) + (vibration != vibrationSeen_ ? 1 : 0);
  soundSeen_ = sound;
  vibrationSeen_ = vibration;
}

void AutoplayBot::WatchAd(engine::Scene& scene, float dt) {
  Release(scene);
  if (!random_) return;  // the advertisement runs itself out
  if (!adWatch_) adWatch_ = AdWatch{0.0, random_->AdCloseTime()};
  adWatch_->seconds += dt;
  if (adWatch_->closeAt < 0.0f || adWatch_->seconds < adWatch_->closeAt) return;
  if (engine::Button* close = AdCloseButton(scene)) {
    Tap(scene, ScreenCentre(*close));
    adWatch_->closeAt = -1.0f;  // pressed once
  }
}

void AutoplayBot::StartRun(engine::Scene& scene) {
  if (engine::Button* start = ButtonFor(scene, "OnTapStartClick")) {
    Tap(scene, ScreenCentre(*start));
  } else {
    GameMgr::Instance()->StartGame();
  }
}

void AutoplayBot::Run(engine::Scene& scene, float dt) {
  ++run_.frames;
  run_.seconds += dt;
  if (run_.seconds > settings_.runTimeLimit) {
    GameMgr* gm = GameMgr::Instance();
    Runner* runner = gm ? gm->player.get() : nullptr;
    // Where the runner stands tells a designer where the level holds a player up.
    std::string where =
        runner ? engine::Concat(" (runner at ", runner->transform().position(), " with ",
                                runner->blockCount, " bricks, running to course point ",
                                runner->curPathIndex, ")")
               : std::string();
    engine::log::Warning("autoplay: level ", run_.level, " neither won nor lost in ",
                         settings_.runTimeLimit, " s; counted as lost", where);
    run_.timedOut = true;
    run_.won = false;
    run_.layer = 0;
    finished_ = run_;
    Release(scene);
    GameMgr::Instance()->CreateGame();
    return;
  }
  glm::ivec2 screen = scene.screenSize();
  pointer_ = {static_cast<float>(screen.x) * 0.5f, static_cast<float>(screen.y) * 0.5f};
  // A run held still for a tap (the first-run guide, a return from the background) goes on at
  // the next press, as a person's tap does: let go if holding, press the frame after.
  // With the tap-to-hold assist every press is a tap, this one too.
  if (RunGuide::WaitsForTap(scene)) {
    if (scene.input().holdToggle())
      Tap(scene, pointer_);
    else
      scene.input().SetPointer(!scene.input().held(), pointer_);
    return;
  }
  bool hold = WantsHold(scene, dt);
  engine::Input& input = scene.input();
  if (!input.holdToggle()) {
    input.SetPointer(hold, pointer_);
  } else if (hold != input.held()) {
    Tap(scene, pointer_);  // the tap-to-hold assist: one tap starts the hold, the next ends it
  } else {
    Release(scene);
  }
}

bool AutoplayBot::WantsHold(engine::Scene& scene, float dt) {
  if (random_ && !random_->Watches(dt)) return random_->BlindHold();
  std::optional<Sight> sight = LookAtCourse(scene, settings_.eye);
  return sight && settings_.policy.Decide(*sight).hold;
}

void AutoplayBot::EndRun() {
  GameMgr* gm = GameMgr::Instance();
  run_.won = gm->isWin;
  run_.layer = run_.won ? gm->runFlower : 0;
  phase_ = Phase::Result;
  waited_ = 0.0;
  adTaken_ = false;
  adWaited_ = 0.0;
  // After a loss the advertisement resumes the run; the bot takes it for the run's first resume
  // only, the random player up to its limit and by chance.
  if (random_) {
    const RandomPlayOdds& odds = random_->odds();
    adWanted_ = run_.won ? random_->Chance(odds.treble)
                         : run_.revives < odds.resumesAtMost && random_->Chance(odds.resume);
  } else {
    adWanted_ = settings_.watchAds && (run_.won || run_.revives < 1);
  }
}

void AutoplayBot::LeaveResult(engine::Scene& scene, float dt) {
  Release(scene);
  // A person reads the panel once it has come in; before that its buttons are not there to tap.
  engine::GameObject* result = UIMgr::Instance().FindUI(BalanceUI::kName);
  BalanceUI* panel = result ? result->GetComponent<BalanceUI>() : nullptr;
  if (panel && !panel->entered()) return;
  waited_ += dt;
  if (waited_ < settings_.lookSeconds) return;
  if (adWanted_ && !adTaken_) {
    adTaken_ = true;
    if (engine::Button* ad = ButtonFor(scene, "OnAdClick")) {
      Tap(scene, ScreenCentre(*ad));
      return;
    }
  }
  if (adTaken_ && adWaited_ < settings_.adOpenSeconds) {
    adWaited_ += dt;
    return;
  }
  MoveOn(scene);
}

void AutoplayBot::MoveOn(engine::Scene& scene) {
  finished_ = run_;
  if (engine::Button* ok = ButtonFor(scene, "OnOkClick")) {
    Tap(scene, ScreenCentre(*ok));
  } else {
    GameMgr::Instance()->CreateGame();
  }
}

bool AutoplayBot::TapButton(engine::Scene& scene, std::string_view handler) {
  waited_ = 0.0;
  engine::Button* button = ButtonFor(scene, handler);
  if (button) Tap(scene, ScreenCentre(*button));
  return button != nullptr;
}

void AutoplayBot::Tap(engine::Scene& scene, glm::vec2 point) {
  pointer_ = point;
  scene.input().SetPointer(true, point);
  tapping_ = point;
}

void AutoplayBot::Release(engine::Scene& scene) {
  scene.input().SetPointer(false, pointer_);
}

std::optional<RunRecord> PlayRun(GameSession& session, AutoplayBot& bot, float dt, long maxFrames,
                                 const FrameStep& step) {
  for (long frame = 0; frame < maxFrames; ++frame) {
    if (std::optional<RunRecord> run = bot.Act(session, dt)) return run;
    if (step) {
      step(session, dt);
    } else {
      session.Step(dt);
    }
  }
  engine::log::Error("autoplay: no run finished in ", maxFrames, " frames");
  return std::nullopt;
}

}  // namespace brick::autoplay
