// Setting up a run of the game, the same for every way brickrun plays it (headless, in a window,
// for a screenshot or a preview): where content and saved progress live, and the scene the game
// starts with.
#pragma once

namespace engine {
class Scene;
}

namespace brick::app {

struct Options;

// Opens the saved progress of the data folder as the game's preference store.
void OpenSavedProgress(const Options& options);

// Points resources at the assets folder, loads the main scene into `scene` and applies the
// front end's options to it (the --sky stand-in, the --autoplay note); false after printing why
// the main scene failed to load.
bool LoadGameScene(engine::Scene& scene, const Options& options);

// Steps one frame of `dt` seconds, and moves the sound sources on by the same simulated time
// (runs that play no sound still need voices to finish).
void StepWithoutSound(engine::Scene& scene, float dt);

// Runs the game with no window, GL or audio device for --frames frames at --fps.
int RunHeadless(const Options& options);

}  // namespace brick::app
