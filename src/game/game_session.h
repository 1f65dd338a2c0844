// A running game: the saved progress opened, the SDK stand-ins installed, the main scene built,
// and the frame step that also moves the local advertisement SDK's clock.
//
// The windowed front end, the headless runner and the autoplay bot all play through one of
// these, so every one of them runs the same start-up. The SDKs are process-wide: a session
// installs its own on start and puts fresh stand-ins back when it ends. One session at a time.
#pragma once

#include "platform/scene/scene.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class LocalAdSdk;
}

namespace brick {

class GameSession {
 public:
  struct Settings {
    // Where saved progress and analytics records live; empty keeps both in memory.
    std::filesystem::path dataFolder;
    // Seeds the scene's random source and the advertisement stand-in's outcomes.
    uint64_t seed = 1;
    // Seconds for analytics time stamps (the desktop passes the wall clock); null uses the
    // scene's simulated time.
    std::function<double()> clock;
  };

  // Seconds between tries to write saves that the data folder did not take (disk full, locked).
  static constexpr float kSaveRetrySeconds = 1.0f;

  // Opens everything and builds the main scene; null after logging when the main scene fails or
  // when another game is saving to the same data folder (one game per folder), with the reason
  // in `why` when it is given.
  static std::unique_ptr<GameSession> Start(const Settings& settings, std::string* why = nullptr);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::Scene& scene() { return *scene_; }
  engine::LocalAdSdk& ads() { return *ads_; }

  // One frame of `dt` seconds: a frame without game time while an advertisement is open; every
  // kSaveRetrySeconds it tries again to write waiting saves.
  void Step(float dt);

 private:
  GameSession() = default;

  std::shared_ptr<engine::LocalAdSdk> ads_;
  std::unique_ptr<engine::Scene> scene_;
  float sinceSaveRetry_ = 0.0f;
};

}  // namespace brick
