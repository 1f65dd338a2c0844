// A fixture for the bot's tests: the game's own main scene in a headless session, on a fresh
// install with the progress in memory. Skipped when the assets hold no levels.
#pragma once

#include "data/fresh_save.h"
#include "game/game_session.h"
#include "platform/resources/resources.h"
#include "services/ui_mgr.h"

#include <gtest/gtest.h>

#include <memory>

namespace brick {

class HeadlessGame : public FreshSave {
 protected:
  void SetUp() override {
    FreshSave::SetUp();
    if (!engine::Resources::LoadTemplate("Level/0")) GTEST_SKIP() << "no levels among the assets";
    session_ = GameSession::Start({});
    ASSERT_TRUE(session_);
  }
  void TearDown() override {
    session_.reset();
    UIMgr::ResetInstance();
    FreshSave::TearDown();
  }
  engine::Scene& scene() { return session_->scene(); }

  std::unique_ptr<GameSession> session_;
};

}  // namespace brick
