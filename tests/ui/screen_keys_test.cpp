// The back and menu keys on the game's own screens, as the front ends hand them to the screen
// stack: each screen answers as its own buttons do, and a screen with no way back says so, so
// that the desktop can quit.
#include "autoplay/headless_game.h"
#include "services/ui_mgr.h"
#include "ui/setting_ui.h"
#include "ui/start_ui.h"
#include "ui/store_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brick {
namespace {

class ScreenKeysTest : public HeadlessGame {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    HeadlessGame::SetUp();
    if (!session_) return;
    Frames(1);
    ASSERT_EQ(Open(), (std::vector<std::string>{"GameUI", "StartUI"}));
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) session_->Step(kFrame);
  }
  static std::vector<std::string> Open() {
    std::vector<std::string> names;
    for (const UIMgr::Unit& unit : UIMgr::Instance().units())
      if (unit.ui) names.push_back(unit.name);
    return names;
  }
  static UIMgr& ui() { return UIMgr::Instance(); }
};

TEST_F(ScreenKeysTest, TheStartScreenHasNoWayBackAndItsMenuKeyOpensTheSettings) {
  EXPECT_FALSE(ui().Back());
  Frames(1);
  EXPECT_EQ(Open(), (std::vector<std::string>{"GameUI", "StartUI"}));

  EXPECT_TRUE(ui().Menu());
  Frames(1);
  EXPECT_EQ(Open(), (std::vector<std::string>{"GameUI", "StartUI", "SettingUI"}));
}

TEST_F(ScreenKeysTest, BackAndMenuCloseTheSettings) {
  for (bool (UIMgr::*key)() : {&UIMgr::Back, &UIMgr::Menu}) {
    ASSERT_TRUE(ui().Menu());
    Frames(1);
    ASSERT_TRUE(ui().HasUI(SettingUI::kName));
    EXPECT_TRUE((ui().*key)());
    Frames(1);
    EXPECT_EQ(Open(), (std::vector<std::string>{"GameUI", "StartUI"}));
  }
}

TEST_F(ScreenKeysTest, BackClosesTheStoreThroughItsClosingAnimation) {
  ui().FindUI("StartUI")->GetComponent<StartUI>()->OnStoreClick();
  Frames(60);
  ASSERT_TRUE(ui().HasUI(StoreUI::kName));
  EXPECT_FALSE(ui().Menu()) << "the store ignores the menu key";
  EXPECT_TRUE(ui().Back());
  Frames(1);
  EXPECT_TRUE(ui().HasUI(StoreUI::kName)) << "the store leaves at the end of its animation";
  Frames(60);
  EXPECT_EQ(Open(), (std::vector<std::string>{"GameUI", "StartUI"}));
}

}  // namespace
}  // namespace brick
