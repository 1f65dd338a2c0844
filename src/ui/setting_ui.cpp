/*
 * Runs the settings screen: presses reach the click handlers through the names bound in Awake, and
 * the on and off handlers of a switch meet in one setter. The setter plays the click, writes the
 * saved setting, then redraws the image pair from what was saved, so the picture follows the
 * setting and not the press. The other handlers open a page, open the share sheet or pop the
 * screen, and the back and menu keys go through the close button's handler.
 */
#include "ui/setting_ui.h"

#include "data/build_settings.h"
#include "data/setting_saver.h"
#include "platform/resources/field_set.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/sdk/sdk_services.h"
#include "platform/widgets/button_handler_table.h"
#include "platform/widgets/image.h"
#include "services/audio_const.h"
#include "services/audio_mgr.h"
#include "services/sdk_interface.h"
#include "services/ui_mgr.h"

namespace brick {
namespace {

using GameSaveData::SettingSaver;

void PlayClick() {
  AudioMgr::PlayEffect(AudioConst::AudioClick);
}

// Shows `on` and hides `off` when `open`, the other way round otherwise.
void ShowPair(const engine::Ref<engine::Image>& on, const engine::Ref<engine::Image>& off,
              bool open) {
  // Each image is tested on its own, so a template that leaves one out still has the other
  // switched.
  if (engine::Image* image = on.get()) image->gameObject().SetActive(open);
  if (engine::Image* image = off.get()) image->gameObject().SetActive(!open);
}

}  // namespace

void SettingUI::Awake() {
  // The names are matched against the template's buttons, so a rename has to be made in both
  // places.
  engine::ButtonHandlerTable handlers{
      {"OnAudioOpenClick", [this] { OnAudioOpenClick(); }},
      {"OnAudioCloseClick", [this] { OnAudioCloseClick(); }},
      {"OnVibrateOpenClick", [this] { OnVibrateOpenClick(); }},
      {"OnVibrateCloseClick", [this] { OnVibrateCloseClick(); }},
      {"OnHoldToggleOpenClick", [this] { OnHoldToggleOpenClick(); }},
      {"OnHoldToggleCloseClick", [this] { OnHoldToggleCloseClick(); }},
      {"OnLikeClick", [this] { OnLikeClick(); }},
      {"OnCommentClick", [this] { OnCommentClick(); }},
      {"OnShareClick", [this] { OnShareClick(); }},
      {"OnCloseUI", [this] { OnCloseUI(); }}};
  handlers.Bind(gameObject());
}

void SettingUI::Start() {
  ShowAudio();
  ShowVibrate();
  ShowHoldToggle();
}

// Reads the saved setting instead of taking the new value as an argument, so the same call serves
// the first display and later changes.
void SettingUI::ShowAudio() {
  ShowPair(audioOpen, audioClose, SettingSaver::IsAudioOpen());
}

void SettingUI::ShowVibrate() {
  ShowPair(vibrateOpen, vibrateClose, SettingSaver::IsVibrateOpen());
}

void SettingUI::ShowHoldToggle() {
  ShowPair(holdToggleOpen, holdToggleClose, SettingSaver::IsHoldToggleOpen());
}

void SettingUI::OnAudioOpenClick() {
  SetAudio(true);
}

void SettingUI::OnAudioCloseClick() {
  SetAudio(false);
}

void SettingUI::OnVibrateOpenClick() {
  SetVibrate(true);
}

void SettingUI::OnVibrateCloseClick() {
  SetVibrate(false);
}

void SettingUI::OnHoldToggleOpenClick() {
  SetHoldToggle(true);
}

void SettingUI::OnHoldToggleCloseClick() {
  SetHoldToggle(false);
}

void SettingUI::SetAudio(bool open) {
  PlayClick();
  SettingSaver::SetAudioOpen(open);
  ShowAudio();
}

void SettingUI::SetVibrate(bool open) {
  PlayClick();
  SettingSaver::SetVibrateOpen(open);
  ShowVibrate();
}

void SettingUI::SetHoldToggle(bool open) {
  PlayClick();
  SettingSaver::SetHoldToggleOpen(open);
  // The running scene's input is told directly as well; the other two switches need only the saved
  // value.
  scene().input().SetHoldToggle(open);
  ShowHoldToggle();
}

void SettingUI::OnLikeClick() {
  PlayClick();
  // Only the package id goes in here, while OnCommentClick hands a complete address to the native
  // service.
  SdkInterface::OpenUrl(std::string(BuildSettings::StorePackageId));
}

void SettingUI::OnCommentClick() {
  PlayClick();
  // The web page's address is complete: no store-app prefix.
  engine::SdkServices::Native()->OpenUrl(BuildSettings::StorePageUrl);
}

void SettingUI::OnShareClick() {
  PlayClick();
  SdkInterface::SysShare(std::string(kShareText));
}

void SettingUI::OnCloseUI() {
  PlayClick();
  UIMgr::Instance().Pop();
}

bool SettingUI::OnBack() {
  OnCloseUI();
  return true;
}

bool SettingUI::OnMenu() {
  OnCloseUI();
  return true;
}

void SettingUI::Describe(engine::FieldSet<SettingUI>& f) {
  f.Field("audioOpen", &SettingUI::audioOpen);
  f.Field("audioClose", &SettingUI::audioClose);
  f.Field("vibrateOpen", &SettingUI::vibrateOpen);
  f.Field("vibrateClose", &SettingUI::vibrateClose);
  f.Field("holdToggleOpen", &SettingUI::holdToggleOpen);
  f.Field("holdToggleClose", &SettingUI::holdToggleClose);
  f.Field("shareIcon", &SettingUI::shareIcon);
}

}  // namespace brick
