// The window's own input, in-process on SDL's offscreen video driver (no display needed): a game
// controller plugged in while the game runs (SDL's virtual controller) holds, drives the button
// focus and asks for the settings, and lets go of what it held when unplugged; keys reach the
// focus; F11 covers the display and comes back. Built into brick_window_tests only (the file is
// empty in brick_tests, which knows no SDL).
#if BRICK_HAVE_APP

#include "app/window.h"
#include "platform/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace brick::app {
namespace {

using engine::NavigationKey;

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // before SDL starts: no display needed
    window_ = AppWindow::Open({.width = 200, .height = 300, .hidden = true, .vsync = false});
    if (!window_) GTEST_SKIP() << "no GL context on SDL's offscreen driver here";
  }
  void TearDown() override {
    if (stick_) SDL_JoystickClose(stick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    window_.reset();
  }

  // Plugs in a controller with every button and axis of SDL's game controller layout.
  void PlugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);
    ASSERT_TRUE(stick_) << SDL_GetError();
    Frame();
  }
  void Unplug() {
    SDL_JoystickClose(stick_);
    stick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    index_ = -1;
    Frame();
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(stick_, button, down ? 1 : 0);
    Frame();
  }
  // A trigger's pull from 0 (rest) to 1 (fully pulled); the virtual stick's axis spans the
  // whole signed range, which the controller layout maps onto the trigger's.
  void RightTrigger(float pull) {
    SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                               static_cast<Sint16>(-32768.0f + pull * 65535.0f));
    Frame();
  }
  void Key(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
    Frame();
  }
  // One frame: the window handles what is pending, the input samples it.
  void Frame() {
    window_->PumpEvents(input_);
    window_->PumpEvents(input_);
    input_.BeginFrame();
  }

  std::unique_ptr<AppWindow> window_;
  engine::Input input_;
  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(WindowInputTest, AControllerPluggedInMidGameHoldsNavigatesAndOpensTheSettings) {
  Frame();
  PlugIn();
  Button(SDL_CONTROLLER_BUTTON_X, true);
  EXPECT_TRUE(input_.pointerHeld()) << "a face button holds";
  Button(SDL_CONTROLLER_BUTTON_X, false);
  EXPECT_FALSE(input_.pointerHeld());

  struct Pull {
    float pull;
    bool held;
  };
  // Held past half way, let go only below a quarter.
  for (Pull p : {Pull{0.2f, false}, Pull{0.9f, true}, Pull{0.3f, true}, Pull{0.1f, false}}) {
    RightTrigger(p.pull);
    EXPECT_EQ(input_.pointerHeld(), p.held) << "trigger at " << p.pull;
  }

  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(input_.navigation(), std::vector<NavigationKey>{NavigationKey::Down});
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(input_.navigation(), std::vector<NavigationKey>{NavigationKey::Submit});
  EXPECT_FALSE(input_.pointerHeld()) << "pressing a focused button lays no brick";
  Button(SDL_CONTROLLER_BUTTON_A, false);

  EXPECT_FALSE(window_->TakeSettingsRequest());
  Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(window_->TakeSettingsRequest());
  EXPECT_FALSE(window_->TakeSettingsRequest()) << "asked once per press";
  Button(SDL_CONTROLLER_BUTTON_BACK, true);
  EXPECT_TRUE(window_->TakeBackRequest());

  Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(input_.pointerHeld());
  Unplug();
  EXPECT_FALSE(input_.pointerHeld()) << "an unplugged controller holds nothing";
}

TEST_F(WindowInputTest, KeysMoveAndUseTheFocus) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    bool repeat;
    std::vector<NavigationKey> navigation;
  };
  const Case cases[] = {
      {SDLK_UP, KMOD_NONE, false, {NavigationKey::Up}},
      {SDLK_RIGHT, KMOD_NONE, true, {NavigationKey::Right}},  // a held arrow repeats
      {SDLK_TAB, KMOD_NONE, false, {NavigationKey::Next}},
      {SDLK_TAB, KMOD_LSHIFT, false, {NavigationKey::Previous}},
      {SDLK_RETURN, KMOD_NONE, false, {NavigationKey::Submit}},
      {SDLK_KP_ENTER, KMOD_NONE, false, {NavigationKey::Submit}},
      {SDLK_RETURN, KMOD_NONE, true, {}},  // a held Enter presses once
      {SDLK_a, KMOD_NONE, false, {}},
  };
  for (const Case& c : cases) {
    Key(c.key, true, c.mod, c.repeat);
    EXPECT_EQ(input_.navigation(), c.navigation) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    Key(c.key, false);
  }
  Key(SDLK_SPACE, true);
  EXPECT_TRUE(input_.pointerHeld());
  Key(SDLK_SPACE, false);
  EXPECT_FALSE(input_.pointerHeld());
}

// A saved size is used as it is, unless it would not fit the display.
TEST_F(WindowInputTest, ASavedSizeIsHeldToTheDisplay) {
  SDL_Rect room;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &room), 0) << SDL_GetError();
  window_->Place({.width = 320, .height = 400, .fullscreen = false});
  EXPECT_EQ(window_->placement().width, 320);
  EXPECT_EQ(window_->placement().height, 400);
  window_->Place({.width = room.w + 500, .height = room.h + 500, .fullscreen = false});
  EXPECT_EQ(window_->placement().width, room.w);
  EXPECT_EQ(window_->placement().height, room.h);
  EXPECT_FALSE(window_->placement().fullscreen);
}

TEST_F(WindowInputTest, F11CoversTheDisplayAndComesBackToTheWindowsSize) {
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
  Key(SDLK_F11, true);
  Key(SDLK_F11, false);
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
  EXPECT_EQ(w, display.w);
  EXPECT_EQ(h, display.h);
  WindowPlacement placement = window_->placement();
  EXPECT_TRUE(placement.fullscreen);
  EXPECT_EQ(placement.width, 200) << "the size to come back to";
  EXPECT_EQ(placement.height, 300);

  Key(SDLK_F11, true);
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 300);
  EXPECT_FALSE(window_->placement().fullscreen);
}

}  // namespace
}  // namespace brick::app

#endif  // BRICK_HAVE_APP
