/*
 * Carries vibration, sharing and store links to the phone's native services. Vibrate and SysShare
 * go through Plugin(), which logs a missing plugin itself, so they merely skip the call; OpenUrl
 * uses the native service directly and works without the plugin.
 */
#include "services/sdk_interface.h"

#include "data/build_settings.h"
#include "data/setting_saver.h"
#include "platform/log/log.h"
#include "platform/sdk/sdk_services.h"

namespace brick {
namespace {

// The plugin object, asked for afresh; null (logged) if the bridge has none.
std::shared_ptr<engine::VosselUtilPlugin> Plugin() {
  std::shared_ptr<engine::VosselUtilPlugin> plugin = engine::SdkServices::Native()->getInstance(
      SdkInterface::PluginClassName(), SdkInterface::kPluginInstanceName);
  if (!plugin) engine::log::Error("SdkInterface: no plugin ", SdkInterface::PluginClassName());
  return plugin;
}

}  // namespace

std::string SdkInterface::PluginClassName() {
  return std::string(BuildSettings::PluginPackage) + ".VosselUtil";
}

void SdkInterface::Vibrate(HapticStrength strength) {
  // Checked before the plugin is fetched, so with vibration off a missing plugin is not logged
  // either.
  if (!GameSaveData::SettingSaver::IsVibrateOpen()) return;
  if (auto plugin = Plugin())
    plugin->Vibrate(kVibratePattern, kVibrateRepeat, MultiHaptic::Amplitude(strength));
}

void SdkInterface::OpenUrl(const std::string& appID) {
  engine::log::Info("Android OpenUrl");
  engine::SdkServices::Native()->OpenUrl(std::string(kStoreLinkPrefix) + appID);
}

void SdkInterface::SysShare(const std::string& msg) {
  engine::log::Info("Android SysShare");
  if (auto plugin = Plugin()) plugin->SysShare(msg);
}

}  // namespace brick
