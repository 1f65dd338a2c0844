// A running game: its own engine context (resources, saved progress, sound, SDKs, log sinks and
// the game's one-per-game objects), the main scene built in it, and the frame step that also
// moves the local advertisement SDK's clock.
//
// The windowed front end, the headless runner and the autoplay bot all play through one of
// these, so every one of them runs the same start-up. A session binds its context to the calling
// thread for the length of its own calls (Start, Step, the destructor); a front end that calls
// the game between steps (the bot, a screen it opens) holds a Bind() meanwhile. Two sessions in
// one process share nothing but read-only content, as long as they use different data folders.
#pragma once

#include "platform/context/engine_context.h"
#include "platform/resources/resources.h"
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
    // The content folder that resource paths are read from; empty keeps the default one.
    std::string assetsRoot;
    // Content that is no folder (a phone's package); when set it is read instead of assetsRoot.
    std::shared_ptr<const engine::FileSource> content;
    // What a broken reference in a content file does (see Resources::SetBrokenReferences).
    engine::BrokenReferences brokenReferences = engine::BrokenReferences::FailTheLoad;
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
  engine::EngineContext& context() { return *context_; }
  // Binds this session's context to the calling thread until the result goes: for the front
  // end's calls into the game between steps.
  [[nodiscard]] engine::ContextBinding Bind() { return engine::ContextBinding(*context_); }

  // One frame of `dt` seconds: a frame without game time while an advertisement is open; every
  // kSaveRetrySeconds it tries again to write waiting saves.
  void Step(float dt);

 private:
  GameSession() = default;

  std::unique_ptr<engine::EngineContext> context_;  // first in, last out
  std::shared_ptr<engine::LocalAdSdk> ads_;
  std::unique_ptr<engine::Scene> scene_;
  float sinceSaveRetry_ = 0.0f;
};

}  // namespace brick
