#include "platform/input/input.h"

#include "platform/widgets/ui_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using testing::Centered;
using testing::UiFixture;

// The pointer's states, one per frame, and the game's hold seen on each of those frames.
struct Case {
  const char* name;
  bool toggle;
  std::vector<bool> pointer;
  std::vector<bool> held;
};

TEST(Input, TheAssistTurnsTapsIntoAHoldThatTheNextTapEnds) {
  const Case cases[] = {
      {"holding: the hold is the pointer's",
       false,
       {true, true, false, true, false},
       {true, true, false, true, false}},
      {"assist: a tap starts the hold, the next one ends it",
       true,
       {true, false, false, true, false, false},
       {true, true, true, false, false, false}},
      {"assist: a long press counts as one tap",
       true,
       {true, true, true, false},
       {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.SetHoldToggle(c.toggle);
    std::vector<bool> held;
    for (bool down : c.pointer) {
      input.SetPointer(down, {0, 0});
      input.BeginFrame();
      held.push_back(input.held());
      EXPECT_EQ(input.pointerHeld(), down);
    }
    EXPECT_EQ(held, c.held);
  }
}

TEST(Input, ATapBetweenTwoFramesStillToggles) {
  Input input;
  input.SetHoldToggle(true);
  input.SetPointer(true, {0, 0});
  input.SetPointer(false, {0, 0});
  input.BeginFrame();
  EXPECT_TRUE(input.held());
  EXPECT_FALSE(input.pointerHeld());
  input.SetHoldToggle(false);
  EXPECT_FALSE(input.held()) << "switching the assist off lets go";
}

// With the assist, tapping a button (the start screen's, the result screen's) presses it and
// lets go of the hold instead of starting it; a tap elsewhere toggles.
TEST(Input, ATapThatAButtonTakesDoesNotToggleTheHold) {
  UiFixture ui;
  int clicks = 0;
  ui.AddButton(ui.canvasObject(), "start", Centered({0, 0}, {400, 200}), &clicks);
  ui.scene.input().SetHoldToggle(true);
  const glm::vec2 onButton{540, 960};
  const glm::vec2 offButton{540, 200};

  ui.Tap(offButton);
  EXPECT_TRUE(ui.scene.input().held());
  ui.Tap(onButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui.scene.input().held()) << "the button's tap let go";
  ui.Tap(onButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(ui.scene.input().held());
  ui.Tap(offButton);
  EXPECT_TRUE(ui.scene.input().held());
}

}  // namespace
}  // namespace engine
