#include "autoplay/autoplay_bot.h"

#include "data/global.h"
#include "data/main_const.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "game/game_session.h"
#include "game/level_config.h"
#include "player/player.h"
#include "ui/ui_mgr.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/widgets/button.h"
#include "platform/widgets/rect_transform.h"

#include <string_view>

namespace brick::autoplay {

namespace {

using GameSaveData::PlayerSaver;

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

}  // namespace

AutoplayBot::AutoplayBot(BotSettings settings) : settings_(std::move(settings)) {}

std::optional<RunRecord> AutoplayBot::Act(GameSession& session, float dt) {
  engine::Scene& scene = session.scene();
  if (tapping_) {
    scene.input().SetPointer(false, *tapping_);
    tapping_.reset();
    return std::nullopt;
  }
  if (session.ads().overlay().open()) {  // the advertisement runs itself out
    Release(scene);
    return std::nullopt;
  }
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
      if (!VisitStore(scene)) StartRun(scene);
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
  storeVisit_ = settings_.visitStore ? StoreVisit::Due : StoreVisit::Done;
  run_.level = PlayerSaver::GetLevelId();
  run_.levelTemplate = gm->levelTemplate();
  if (const LevelConfig* config = gm->levelConfig.get()) run_.endFlower = config->endFlower;
}

bool AutoplayBot::VisitStore(engine::Scene& scene) {
  // Each step taps one button, then looks at the screen again before the next.
  auto tap = [&](std::string_view handler, StoreVisit next) {
    if (engine::Button* button = ButtonFor(scene, handler)) Tap(scene, ScreenCentre(*button));
    storeVisit_ = next;
    waited_ = 0.0;
  };
  switch (storeVisit_) {
    case StoreVisit::Due:
      if (!ButtonFor(scene, "OnStoreClick")) {
        storeVisit_ = StoreVisit::Done;
        return false;
      }
      tap("OnStoreClick", StoreVisit::Opened);
      return true;
    case StoreVisit::Opened: {
      // The skin page opens first; a draw there costs the price of the owned skins' count.
      const Global& owned = Global::Instance();
      bool affordable = owned.OwnSkinCount() < MainConst::SkinTotalCount &&
                        PlayerSaver::GetCoin() >= Global::DrawCoinTake(owned.OwnSkinCount());
      if (affordable) {
        tap("OnDrawClick", StoreVisit::Drawn);
      } else {
        tap("OnCloseClick", StoreVisit::Closing);
      }
      return true;
    }
    case StoreVisit::Drawn:
      tap("OnCloseClick", StoreVisit::Closing);
      return true;
    case StoreVisit::Closing:
      // The store leaves only when its closing animation ends.
      if (UIMgr::Instance().HasUI("StoreUI")) return true;
      storeVisit_ = StoreVisit::Done;
      waited_ = 0.0;
      return true;
    case StoreVisit::Done:
      return false;
  }
  return false;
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
    engine::log::Warning("autoplay: level ", run_.level, " neither won nor lost in ",
                         settings_.runTimeLimit, " s; counted as lost");
    run_.timedOut = true;
    run_.won = false;
    run_.layer = 0;
    finished_ = run_;
    Release(scene);
    GameMgr::Instance()->CreateGame();
    return;
  }
  std::optional<Sight> sight = LookAtCourse(scene, settings_.eye);
  bool hold = sight && settings_.policy.Decide(*sight).hold;
  glm::ivec2 screen = scene.screenSize();
  pointer_ = {static_cast<float>(screen.x) * 0.5f, static_cast<float>(screen.y) * 0.5f};
  scene.input().SetPointer(hold, pointer_);
}

void AutoplayBot::EndRun() {
  GameMgr* gm = GameMgr::Instance();
  run_.won = gm->isWin;
  run_.layer = run_.won ? gm->runFlower : 0;
  phase_ = Phase::Result;
  waited_ = 0.0;
  adTaken_ = false;
  adWaited_ = 0.0;
}

void AutoplayBot::LeaveResult(engine::Scene& scene, float dt) {
  Release(scene);
  waited_ += dt;
  if (waited_ < settings_.lookSeconds) return;
  // After a loss the advertisement resumes the run; once per run is enough for a player.
  bool adPays = run_.won || run_.revives < 1;
  if (settings_.watchAds && adPays && !adTaken_) {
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
