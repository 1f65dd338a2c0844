// Starting the game for every way brickrun plays it (headless, in a window, for a screenshot or
// a preview): the options applied to a GameSession.
#pragma once

#include "autoplay/autoplay_command.h"
#include "game/game_session.h"

#include <memory>
#include <string>

namespace brick::app {

struct Options;

// The session settings the options ask for: saved progress in --data-dir (or the user's data
// folder); seed 1 and simulated time stamps, for reproducible runs.
GameSession::Settings SessionSettings(const Options& options);

// The bot's game: the session settings above with the options' seed, for simulated times.
GameSession::Settings AutoplaySessionSettings(const Options& options);
// What the bot is asked to play, from --levels, --fps, --json, --ads, --store, --memory, --runs
// and --random-play.
autoplay::AutoplayOptions AutoplayOptionsFor(const Options& options);

// Points the session's resources at the content folder (--assets, resolved), leaves broken
// references out (a damaged file costs only what uses it, see Resources::SetBrokenReferences),
// starts the session (saved progress, SDK stand-ins,
// main scene) and applies the front end's options to its scene (the --sky stand-in, the --autoplay
// note); null after printing why it could not start, the reason also in `why` when given.
std::unique_ptr<GameSession> StartGame(const Options& options,
                                       const GameSession::Settings& settings,
                                       std::string* why = nullptr);

// Opens `request` over the first level's start screen, as its button there does (the store also
// brings the camera close to the runner); false after saying why it could not. `request` is a
// screen name, or "StoreUI:1" for the store turned to its brick page (see TurnStorePage).
bool OpenScreen(engine::Scene& scene, const std::string& request);
// Turns the open store to the page of a "StoreUI:N" request, once the store has started.
void TurnStorePage(const std::string& request);

// Runs the game with no window, GL or audio device for --frames frames at --fps; --open-screen
// opens its screen after the first frame, as a screenshot does (a screen that does not open is
// reported and the run goes on).
int RunHeadless(const Options& options);

}  // namespace brick::app
