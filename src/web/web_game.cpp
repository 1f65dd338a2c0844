/*
 * Builds a game in dependency order and then advances it one browser callback at a time. Start
 * opens the canvas, starts the session, and wires renderer, input and audio to them; a failure on
 * the way returns null. Frame then sizes the scene, steps the player or the bot, draws, and adds
 * up the time spent. Start, SetHidden, Frame and StateJson hold the session's binding while they
 * use it, and the two step methods rely on Frame's. Bot output gathers in lines_ until PassLines
 * empties it.
 */
#include "web/web_game.h"

#include "app/session.h"
#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "game/runner.h"
#include "platform/scene/scene.h"
#include "services/ui_mgr.h"
#include "ui/run_guide.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace brick::web {
namespace {

constexpr const char* kCanvas = "#canvas";

// A player's game differs from run to run, and its analytics records carry real times.
GameSession::Settings PlayerSettings(const app::Options& options) {
  GameSession::Settings settings = app::SessionSettings(options);
  // emscripten_get_now gives fractional milliseconds, so the factor keeps the microseconds:
  // 1234.567 becomes 1234567. Mixing in the date separates page loads that reach this point after
  // the same delay.
  settings.seed = static_cast<uint64_t>(emscripten_get_now() * 1000.0) ^
                  static_cast<uint64_t>(emscripten_date_now());
  // Milliseconds since the epoch become seconds, so 1500 reads as 1.5.
  settings.clock = [] { return emscripten_date_now() / 1000.0; };
  return settings;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
  static_cast<WebGame*>(self)->SetHidden(event->hidden);
  return EM_FALSE;
}

}  // namespace

std::unique_ptr<WebGame> WebGame::Start(const app::Options& options, long speed) {
  std::unique_ptr<WebGame> game(new WebGame());
  game->options_ = options;
  // Zero, negative or non-numeric speeds (atol gives 0) become 1, so StepAutoplay runs at least
  // one simulated frame per call.
  game->speed_ = std::max(speed, 1L);
  game->canvas_ = WebCanvas::Open(kCanvas);
  if (!game->canvas_) return nullptr;
  game->session_ = app::StartGame(
      options, options.autoplay ? app::AutoplaySessionSettings(options) : PlayerSettings(options));
  if (!game->session_) return nullptr;
  auto bound = game->session_->Bind();
  game->session_->scene().SetScreenSize(game->canvas_->drawableSize());
  game->renderer_ = std::make_unique<app::FrameRenderer>();
  if (!game->renderer_->ok()) return nullptr;
  game->input_ =
      std::make_unique<WebInput>(kCanvas, game->session_->scene().input(), *game->canvas_);
  game->audio_ = std::make_unique<WebAudio>(game->session_->context().mixer());
  if (options.autoplay) {
    game->autoplay_ = std::make_unique<autoplay::AutoplayRun>(app::AutoplayOptionsFor(options),
                                                              game->lines_, std::cerr);
  }
  // The callback reports changes alone, so the current state is read as well: a page opened in a
  // background tab starts hidden. If that query fails, the game counts as visible. The raw pointer
  // stays good when the returned unique_ptr is moved.
  emscripten_set_visibilitychange_callback(game.get(), EM_FALSE, OnVisibility);
  EmscriptenVisibilityChangeEvent visibility{};
  game->hidden_ = emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
                  visibility.hidden;
  return game;
}

void WebGame::SetHidden(bool hidden) {
  // A repeated report of the same state must not release input or reset the frame timer again.
  if (hidden == hidden_) return;
  auto bound = session_->Bind();
  hidden_ = hidden;
  lastFrameMs_ = -1.0;  // the time away is not played
  if (!hidden) return;
  input_->ReleaseAll();
  RunGuide::HoldAfterFocusLoss(session_->scene());
}

void WebGame::Frame() {
  // Returning before the clock is read keeps idle callbacks out of the work totals. The frame that
  // ends the autoplay is still drawn, since the flag takes effect on the following call.
  if (hidden_ || autoplayOver_) return;
  const double start = emscripten_get_now();
  auto bound = session_->Bind();
  engine::Scene& scene = session_->scene();
  glm::ivec2 size = canvas_->Fit();
  scene.SetScreenSize(size);
  if (autoplay_) {
    autoplayOver_ = !StepAutoplay();
  } else {
    StepPlayer();
  }
  renderer_->Render(scene, size);
  const double work = emscripten_get_now() - start;
  workMs_ += work;
  worstWorkMs_ = std::max(worstWorkMs_, work);
}

void WebGame::StepPlayer() {
  double now = emscripten_get_now();
  // A negative lastFrameMs_ marks the first frame or a return from hiding and gives a step of 0.
  // Otherwise 1000 to 1016 ms gives 0.016 s.
  auto dt = static_cast<float>(lastFrameMs_ < 0.0 ? 0.0 : (now - lastFrameMs_) / 1000.0);
  lastFrameMs_ = now;
  // With no screen to leave there is nothing to quit to: the page stays.
  if (input_->TakeBackRequest()) UIMgr::Instance().Back();
  session_->Step(dt);  // the scene clamps long frames, and mixes the frame's sound
}

bool WebGame::StepAutoplay() {
  for (long i = 0; i < speed_; ++i) {
    if (std::optional<int> exit = autoplay_->Frame(*session_)) {
      // The lines go out before the exit code is set, so a page that sees brickRunExit already has
      // the whole report. Simulated frames left in this batch are skipped.
      PassLines();
      EM_ASM({ window.brickRunExit = $0; }, *exit);
      return false;
    }
  }
  PassLines();
  return true;
}

void WebGame::PassLines() {
  std::string text = lines_.str();
  if (text.empty()) return;
  lines_.str({});
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  // The split of "a\nb\n" ends in an empty string, which the filter drops. concat builds a new
  // array, so the page must read window.brickRunLines again to see later lines.
  EM_ASM(
      {
        var lines = UTF8ToString($0).split('\n').filter(function(line) { return line; });
        window.brickRunLines = (window.brickRunLines || []).concat(lines);
      },
      text.c_str());
}

std::string WebGame::StateJson() const {
  auto bound = session_->Bind();
  engine::Scene& scene = session_->scene();
  GameMgr* gm = GameMgr::Instance();
  // With no manager or no runner, the run's fields fall back to 0 and false while the saved values
  // are still reported.
  Runner* runner = gm ? gm->player.get() : nullptr;
  nlohmann::ordered_json state = {{"frame", scene.time().frameCount()},
                                  {"blockCount", runner ? runner->blockCount : 0},
                                  {"runnerY", runner ? runner->transform().position().y : 0.0f},
                                  {"held", scene.input().held()},
                                  {"running", gm && gm->runUnderway()},
                                  {"over", gm && gm->isOver},
                                  {"levelId", GameSaveData::PlayerSaver::GetLevelId()},
                                  {"coin", GameSaveData::PlayerSaver::GetCoin()},
                                  {"paused", hidden_},
                                  {"soundPlaying", audio_->playing()},
                                  {"workMs", workMs_},
                                  {"worstWorkMs", worstWorkMs_}};
  return state.dump();
}

}  // namespace brick::web
