// Starting the game for every way brickrun plays it (headless, in a window, for a screenshot or
// a preview): the options applied to a GameSession, and the frame step of runs without sound.
#pragma once

#include "game/game_session.h"

#include <memory>

namespace brick::app {

struct Options;

// The session settings the options ask for: saved progress in --data-dir (or the user's data
// folder); seed 1 and simulated time stamps, for reproducible runs.
GameSession::Settings SessionSettings(const Options& options);

// Points resources at --assets, starts the session (saved progress, SDK stand-ins, main scene)
// and applies the front end's options to its scene (the --sky stand-in, the --autoplay note);
// null after printing why the main scene failed to load.
std::unique_ptr<GameSession> StartGame(const Options& options,
                                       const GameSession::Settings& settings);

// Steps one frame of `dt` seconds, and moves the sound sources on by the same simulated time
// (runs that play no sound still need voices to finish).
void StepWithoutSound(GameSession& session, float dt);

// Runs the game with no window, GL or audio device for --frames frames at --fps.
int RunHeadless(const Options& options);

}  // namespace brick::app
