// The phone's native services: touch vibration, the game's page in the store app, and the share
// sheet.
//
// Vibration and sharing go through the game's own plugin (the class VosselUtil in the plugin's
// package, a build setting), which is asked for afresh on every call and never kept; opening a
// page goes through the system's URL opener. All through engine::SdkServices::Native(). Only
// vibration depends on a setting: with vibration off nothing reaches the plugin. Main thread
// only; nothing is returned.
#pragma once

#include "services/multi_haptic.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brick {

class SdkInterface {
 public:
  // Asked of the plugin class's getInstance.
  static constexpr std::string_view kPluginInstanceName = "Test";
  // No delay, then 20 ms of vibration; played once.
  static constexpr std::array<int64_t, 2> kVibratePattern = {0, 20};
  static constexpr int32_t kVibrateRepeat = -1;
  // Opened with the package id appended.
  static constexpr std::string_view kStoreLinkPrefix = "market://details?id=";

  // The plugin class's full name: the plugin package + ".VosselUtil".
  static std::string PluginClassName();

  // One 20 ms vibration at `strength`, if the vibration setting is on.
  static void Vibrate(HapticStrength strength);
  // Opens the store app's page of the package `appID`; logs "Android OpenUrl".
  static void OpenUrl(const std::string& appID);
  // Opens the share sheet with `msg`; logs "Android SysShare".
  static void SysShare(const std::string& msg);
};

}  // namespace brick
