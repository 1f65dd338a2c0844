// The settings screen, "SettingUI": sound, vibration and tap-to-hold switches, each shown as a
// pair of images of which exactly one is visible, and three links out of the game: rating it in
// the store app, commenting on its page of the store's web site, and sharing a fixed text.
// Tap-to-hold is the assist for players who cannot keep a finger down: while it is on, a tap
// starts laying bricks and the next tap stops (engine::Input::SetHoldToggle).
//
// Contract:
// - It keeps no state: the switches are read from and written to the saved settings
//   (SettingSaver), so the next sound or vibration already follows a change.
// - Every handler plays the click first, before the change: switching sound off is heard and
//   switching it on is silent.
// - A fresh copy is made each time the screen opens, from the start screen; the close button
//   pops it, the top screen.
// Main thread only.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "services/ui_mgr.h"

#include <string>
#include <string_view>

namespace engine {
class Image;
}  // namespace engine

namespace brick {

class SettingUI : public engine::Component, public ScreenKeys {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<SettingUI>& f);

  // The screen's name on the stack and its template, "UI/SettingUI".
  static constexpr const char* kName = "SettingUI";
  // The text the share button hands to the share sheet, with no picture.
  static constexpr std::string_view kShareText =
      "Collect the floorboards, lay them down and double everyone!";

  // Widgets, set in the screen template.
  engine::Ref<engine::Image> audioOpen;        // shown while sound is on
  engine::Ref<engine::Image> audioClose;       // shown while sound is off
  engine::Ref<engine::Image> vibrateOpen;      // shown while vibration is on
  engine::Ref<engine::Image> vibrateClose;     // shown while vibration is off
  engine::Ref<engine::Image> holdToggleOpen;   // shown while tap-to-hold is on
  engine::Ref<engine::Image> holdToggleClose;  // shown while tap-to-hold is off
  // Resource path of the share icon the template shows; the share itself sends only the text.
  std::string shareIcon;

  // Binds the template's buttons by handler name.
  void Awake() override;
  // Shows the switches as saved.
  void Start() override;

  // Bring the image pairs in line with the saved settings.
  void ShowAudio();
  void ShowVibrate();
  void ShowHoldToggle();

  // Sound on / off, vibration on / off; each saved at once.
  void OnAudioOpenClick();
  void OnAudioCloseClick();
  void OnVibrateOpenClick();
  void OnVibrateCloseClick();
  // Tap-to-hold on / off; saved, and the pointer's hold follows at once.
  void OnHoldToggleOpenClick();
  void OnHoldToggleCloseClick();
  // Opens the game's page in the store app, to rate it.
  void OnLikeClick();
  // Opens the game's page on the store's web site, to comment on it.
  void OnCommentClick();
  // Opens the share sheet with kShareText.
  void OnShareClick();
  // Closes the screen.
  void OnCloseUI();
  // The back and the menu key close the screen as its close button does.
  bool OnBack() override;
  bool OnMenu() override;

 private:
  void SetAudio(bool open);
  void SetVibrate(bool open);
  void SetHoldToggle(bool open);
};

}  // namespace brick
