// A fixture for the bot's tests: the game's own main scene in a headless session, on a fresh
// install with the progress in memory. Skipped when the assets hold no levels.
#pragma once

#include "data/fresh_save.h"
#include "game/game_session.h"
#include "platform/resources/resources.h"
#include "services/ui_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brick {

class HeadlessGame : public FreshSave {
 protected:
  void SetUp() override {
    FreshSave::SetUp();
    if (!engine::Resources::LoadTemplate("Level/0")) GTEST_SKIP() << "no levels among the assets";
    session_ = GameSession::Start({});
    ASSERT_TRUE(session_);
    bound_.emplace(session_->context());
  }
  void TearDown() override {
    bound_.reset();
    session_.reset();
    UIMgr::ResetInstance();
    FreshSave::TearDown();
  }
  engine::Scene& scene() { return session_->scene(); }

  // Restarts the session on `settings` (the last one goes first: it may hold the same folder).
  void Restart(const GameSession::Settings& settings) {
    bound_.reset();
    session_.reset();
    session_ = GameSession::Start(settings);
    ASSERT_TRUE(session_);
    bound_.emplace(session_->context());
  }

  std::unique_ptr<GameSession> session_;
  // The session's context, bound for the test's own calls into the game between steps.
  std::optional<engine::ContextBinding> bound_;
};

}  // namespace brick
