/*
 * Drives the settings screen as a player would and checks what becomes of each press. A test opens
 * the screen through UIMgr, presses buttons by the name of their handler, and then compares three
 * things: the saved settings, the pictures shown for the switches, and what the recording native
 * bridge received. Preferences, UIMgr and the SDK services are reached through process-wide
 * accessors, so the fixture resets them before and after a test. Open has to run before Press,
 * which looks the screen up among the open ones. The click sound serves as evidence of order,
 * because it depends on the sound switch at the moment of the press.
 */
#include "ui/setting_ui.h"

#include "data/build_settings.h"
#include "data/setting_saver.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/test_components.h"
#include "platform/scene/scene.h"
#include "platform/sdk/recording_native_bridge.h"
#include "platform/sdk/sdk_services.h"
#include "platform/widgets/button.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/image.h"
#include "services/audio_mgr.h"
#include "services/ui_mgr.h"
#include "ui/test_assets.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace brick {
namespace {

using GameSaveData::SettingSaver;
using Lines = std::vector<std::string>;
using testing::ReadGameAsset;

// Short enough for Silence to run past it in one call, yet longer than the 0.02 s frame, so a
// click can still be heard by the check that follows a press.
constexpr double kClipSeconds = 0.05;

// The game's settings template on a canvas, a sound player whose click is named "click", a
// recording native bridge and fresh saved settings.
class SettingUITest : public ::testing::Test {
 protected:
  // The template must be written and the canvas bound before Open pushes the screen. The scene
  // already exists here, since members are initialised before the constructor body runs.
  SettingUITest() {
    engine::Prefs::Use(nullptr);
    UIMgr::ResetInstance();
    engine::SdkServices::UseNative(bridge_);
    assets_.Write("UI/SettingUI.json", ReadGameAsset("UI/SettingUI.json"));
    scene_->SetScreenSize({1080, 1920});
    engine::GameObject* canvas = scene_->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    UIMgr::Instance().BindScene(*canvas);
    AudioMgr* sound = scene_->CreateObject("AudioMgr")->AddComponent<AudioMgr>();
    sound->audioClips = {testing::TestClip("click", kClipSeconds)};
  }
  // The scene goes first, while UIMgr, the native bridge and the preferences that its components
  // may use are still in place. Resetting these afterwards keeps one test's state from reaching
  // the next.
  ~SettingUITest() override {
    scene_.reset();
    UIMgr::ResetInstance();
    engine::SdkServices::UseNative(nullptr);
    engine::Prefs::Use(nullptr);
  }

  // Opens the screen and runs the frame it starts in.
  SettingUI& Open() {
    // EXPECT is used because gtest's fatal ASSERT macros compile only in functions that return
    // void, and this one returns a reference.
    EXPECT_NE(UIMgr::Instance().Push(SettingUI::kName), nullptr);
    scene_->Step(0.02f);
    return *UIMgr::Instance().FindUI(SettingUI::kName)->GetComponent<SettingUI>();
  }
  // Presses the screen's button bound to `handler`, as a tap does.
  void Press(std::string_view handler) {
    // The return ends the search at the first match, so a handler that closes the screen is not
    // followed by further reads of its buttons. A handler name that matches nothing fails the test
    // instead of passing silently.
    std::vector<engine::Button*> buttons;
    UIMgr::Instance().FindUI("SettingUI")->GetComponentsInChildren(buttons, true);
    for (engine::Button* button : buttons)
      if (button->onClickHandler == handler) return button->Click();
    ADD_FAILURE() << "no button bound to " << handler;
  }
  static void Silence() {
    // The cast drops any fraction of a sample, so one sample is added to be sure that the whole
    // clip has been played.
    engine::CurrentContext().mixer().Advance(
        static_cast<size_t>(kClipSeconds * engine::AudioClip::kSampleRate) + 1);
  }
  // Any playing voice counts as the click, because the fixture gives the player no other clip.
  bool ClickPlaying() const {
    for (engine::AudioSource* voice : AudioMgr::Instance()->voices())
      if (voice->isPlaying()) return true;
    return false;
  }
  // Which of the four switch pictures are shown, in the order audioOpen, audioClose, vibrateOpen,
  // vibrateClose.
  static std::vector<bool> Pictures(const SettingUI& screen) {
    // A picture that the template leaves unset counts as hidden: the reference is tested before it
    // is followed.
    std::vector<bool> shown;
    for (const engine::Ref<engine::Image>* image :
         {&screen.audioOpen, &screen.audioClose, &screen.vibrateOpen, &screen.vibrateClose})
      shown.push_back(*image && (*image)->gameObject().activeSelf());
    return shown;
  }

  engine::testing::TempAssets assets_;
  std::shared_ptr<engine::RecordingNativeBridge> bridge_ =
      std::make_shared<engine::RecordingNativeBridge>();
  // Declared last, so it is built after the assets and the bridge.
  std::unique_ptr<engine::Scene> scene_ = std::make_unique<engine::Scene>();
};

// The settings are saved before the screen opens, as the pictures are set from them on opening.
// With sound off and vibration on, the closed sound picture and the open vibration picture show,
// which gives {false, true, true, false}.
TEST_F(SettingUITest, OpeningShowsOnePictureOfEachSwitchAsSaved) {
  struct Case {
    bool audio;
    bool vibrate;
    std::vector<bool> shown;
  };
  for (const Case& c : {Case{false, true, {false, true, true, false}},
                        Case{true, false, {true, false, false, true}},
                        Case{true, true, {true, false, true, false}}}) {
    SCOPED_TRACE(::testing::Message() << "audio " << c.audio << ", vibrate " << c.vibrate);
    SettingSaver::SetAudioOpen(c.audio);
    SettingSaver::SetVibrateOpen(c.vibrate);
    EXPECT_EQ(Pictures(Open()), c.shown);
    UIMgr::Instance().Pop();
    // A popped screen is gone from the scene only after a further frame, so this step lets the
    // next case start without it.
    scene_->Step(0.02f);
  }
}

// The sound switch is tested after the click is requested but before it changes. Switching off is
// therefore heard, while switching on is not, because sound is still off when that click is asked
// for.
TEST_F(SettingUITest, TheClickPlaysBeforeTheSoundSwitchChanges) {
  SettingUI& screen = Open();
  Press("OnAudioCloseClick");
  EXPECT_TRUE(ClickPlaying()) << "switching sound off is heard";
  EXPECT_FALSE(SettingSaver::IsAudioOpen());
  EXPECT_EQ(Pictures(screen), (std::vector<bool>{false, true, true, false}));

  // Without this the first click would still be playing and would hide whether the second press
  // made a sound.
  Silence();
  Press("OnAudioCloseClick");
  EXPECT_FALSE(ClickPlaying());
  EXPECT_FALSE(SettingSaver::IsAudioOpen()) << "pressed twice, still off";
  EXPECT_EQ(Pictures(screen), (std::vector<bool>{false, true, true, false}));

  Press("OnAudioOpenClick");
  EXPECT_FALSE(ClickPlaying()) << "switching sound on is silent";
  EXPECT_TRUE(SettingSaver::IsAudioOpen());
  EXPECT_EQ(Pictures(screen), (std::vector<bool>{true, false, true, false}));
}

// Each press is checked against the saved value straight away, with no frame and no closing of the
// screen in between.
TEST_F(SettingUITest, TheVibrationSwitchIsSavedAtOnce) {
  SettingUI& screen = Open();
  Press("OnVibrateCloseClick");
  EXPECT_TRUE(ClickPlaying());
  EXPECT_FALSE(SettingSaver::IsVibrateOpen());
  EXPECT_EQ(Pictures(screen), (std::vector<bool>{true, false, false, true}));
  Press("OnVibrateOpenClick");
  EXPECT_TRUE(SettingSaver::IsVibrateOpen());
  EXPECT_EQ(Pictures(screen), (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(SettingSaver::IsAudioOpen()) << "sound is left alone";
}

// Which of the tap-to-hold pictures are shown: holdToggleOpen, holdToggleClose.
std::vector<bool> HoldTogglePictures(const SettingUI& screen) {
  std::vector<bool> shown;
  for (const engine::Ref<engine::Image>* image : {&screen.holdToggleOpen, &screen.holdToggleClose})
    shown.push_back(*image && (*image)->gameObject().activeSelf());
  return shown;
}

// Follows the switch through all the places that must agree: the saved value, the scene's input,
// the pictures, and a screen opened anew.
TEST_F(SettingUITest, TapToHoldIsOffUntilSwitchedOnAndThenSavedAndInForce) {
  SettingUI& screen = Open();
  EXPECT_EQ(HoldTogglePictures(screen), (std::vector<bool>{false, true}));
  EXPECT_FALSE(scene_->input().holdToggle());

  Press("OnHoldToggleOpenClick");
  EXPECT_TRUE(ClickPlaying());
  // The default of -9 is returned if nothing was saved, so a missing key cannot be mistaken for a
  // saved 0 or 1.
  EXPECT_EQ(engine::Prefs::Current().GetInt(SettingSaver::kHoldToggleKey, -9), 1);
  EXPECT_TRUE(scene_->input().holdToggle()) << "the next tap already toggles";
  EXPECT_EQ(HoldTogglePictures(screen), (std::vector<bool>{true, false}));
  EXPECT_EQ(Pictures(screen), (std::vector<bool>{true, false, true, false})) << "others unchanged";

  UIMgr::Instance().Pop();
  scene_->Step(0.02f);
  EXPECT_EQ(HoldTogglePictures(Open()), (std::vector<bool>{true, false})) << "reopened as saved";
  Press("OnHoldToggleCloseClick");
  EXPECT_FALSE(SettingSaver::IsHoldToggleOpen());
  EXPECT_FALSE(scene_->input().holdToggle());
}

// The screen's buttons are reached without a pointer: the first key focuses the close button at
// the top, the arrows walk down the switches, Enter presses the focused one; the focus stays on
// the switch, so Enter again switches it back.
TEST_F(SettingUITest, KeysReachAndPressTheSwitches) {
  SettingUI& screen = Open();
  using K = engine::NavigationKey;
  // A frame runs after each key so that one key has moved the focus before the next is handled.
  auto keys = [&](std::initializer_list<K> pressed) {
    for (K key : pressed) {
      scene_->input().AddNavigation(key);
      scene_->Step(0.02f);
    }
  };
  // Next focuses the close button, the first Down reaches the sound switch and the second the
  // vibration switch, which Submit then turns off. Sound staying on shows that the focus passed
  // over it without pressing it.
  keys({K::Next, K::Down, K::Down, K::Submit});
  EXPECT_FALSE(SettingSaver::IsVibrateOpen());
  EXPECT_TRUE(SettingSaver::IsAudioOpen());
  EXPECT_EQ(Pictures(screen), (std::vector<bool>{true, false, false, true}));
  keys({K::Submit});
  EXPECT_TRUE(SettingSaver::IsVibrateOpen());
  // One Down is enough to reach the tap-to-hold switch, because the focus stayed on the vibration
  // switch after both presses.
  keys({K::Down, K::Submit});
  EXPECT_TRUE(SettingSaver::IsHoldToggleOpen());
  EXPECT_TRUE(UIMgr::Instance().HasUI("SettingUI"));
}

// The recorded addresses are compared as a whole list, so their order must be that of the presses,
// and an extra address opened by sharing would fail as well.
TEST_F(SettingUITest, TheLinksOpenTheStorePagesAndShareTheFixedText) {
  Open();
  Press("OnLikeClick");
  Press("OnCommentClick");
  Press("OnShareClick");
  EXPECT_EQ(bridge_->openedUrls(),
            (Lines{"market://details?id=" + std::string(BuildSettings::StorePackageId),
                   std::string(BuildSettings::StorePageUrl)}));
  EXPECT_EQ(bridge_->shares(),
            Lines{"Collect the floorboards, lay them down and double everyone!"});
}

// The screen leaves UIMgr during the press itself, whereas its object is looked for in the scene
// only after another frame.
TEST_F(SettingUITest, TheCloseButtonPopsTheScreen) {
  Open();
  Silence();
  Press("OnCloseUI");
  EXPECT_TRUE(ClickPlaying());
  EXPECT_FALSE(UIMgr::Instance().HasUI("SettingUI"));
  scene_->Step(0.02f);
  EXPECT_EQ(scene_->Find("SettingUI"), nullptr);
}

}  // namespace
}  // namespace brick
