// The game in a browser page: one GameSession stepped and drawn on each of the browser's
// animation frames, never blocking it.
//
// A player's frame takes the wall-clock time since the last one, as the desktop window does;
// with --autoplay the bot plays instead, at the fixed --fps step of the headless autoplay (so
// its report lines are the headless run's), several simulated frames per animation frame when
// the page asks (?speed=N), and each line goes to the page (window.brickRunLines) as well as the
// console.
//
// The page hidden pauses the game: nothing steps, the pointer is let go, a run in play is held
// until the next touch, saves are flushed, and sound stops; it resumes where it was on return.
#pragma once

#include "app/frame_renderer.h"
#include "app/options.h"
#include "autoplay/autoplay_command.h"
#include "game/game_session.h"
#include "web/web_audio.h"
#include "web/web_canvas.h"
#include "web/web_input.h"

#include <memory>
#include <sstream>
#include <string>

namespace brick::web {

class WebGame {
 public:
  // Starts the game the options ask for on the page's canvas, the bot (if any) playing `speed`
  // simulated frames per animation frame; null after logging why not.
  static std::unique_ptr<WebGame> Start(const app::Options& options, long speed);

  // One animation frame: input, step (or steps), sound and drawing.
  void Frame();
  // The page's visibility changed.
  void SetHidden(bool hidden);

  // What the page's tests and measurements read, as one JSON object: frames stepped, the
  // runner's carried bricks and height, the saved level and coins, whether a run is under way
  // or over, whether the game is paused, whether sound plays, and the milliseconds the animation
  // frames' work (input, steps and the draw calls; the GPU draws after) took in all and at worst.
  std::string StateJson() const;

 private:
  WebGame() = default;
  void StepPlayer();
  // False once the autoplay has ended (its exit code then in the page's brickRunExit).
  bool StepAutoplay();
  void PassLines();

  app::Options options_;
  std::unique_ptr<WebCanvas> canvas_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<app::FrameRenderer> renderer_;
  std::unique_ptr<WebInput> input_;
  std::unique_ptr<WebAudio> audio_;
  std::unique_ptr<autoplay::AutoplayRun> autoplay_;
  std::ostringstream lines_;
  bool autoplayOver_ = false;
  long speed_ = 1;
  bool hidden_ = false;
  double lastFrameMs_ = -1.0;
  double workMs_ = 0.0;
  double worstWorkMs_ = 0.0;
};

}  // namespace brick::web
