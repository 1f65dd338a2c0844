/*
 * Pins what SdkInterface sends to the platform by swapping in a recording bridge and reading back
 * the requests it logged. Vibration looks up the plugin instance and then vibrates, unless the
 * saved setting turns it off. Sharing ignores that setting, and store links go straight to the
 * bridge with no plugin lookup. The last test leaves the bridge aside and checks how the plugin's
 * scene component is found or made.
 */
#include "services/sdk_interface.h"

#include "data/fresh_save.h"
#include "data/setting_saver.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/sdk/recording_native_bridge.h"
#include "platform/sdk/sdk_services.h"
#include "services/vossel_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brick {
namespace {

using engine::LogLevel;
using engine::RecordingNativeBridge;
using engine::VibrationRequest;
using GameSaveData::SettingSaver;

class SdkInterfaceTest : public FreshSave {
 protected:
  void SetUp() override {
    FreshSave::SetUp();
    // The bridge goes in after the base fixture is up, and TearDown undoes the two steps in
    // reverse.
    engine::SdkServices::UseNative(bridge_);
  }
  void TearDown() override {
    engine::SdkServices::UseNative(nullptr);
    FreshSave::TearDown();
  }
  engine::ScopedLogCapture capture_;
  std::shared_ptr<RecordingNativeBridge> bridge_ = std::make_shared<RecordingNativeBridge>();
};

TEST_F(SdkInterfaceTest, EachVibrationAsksThePluginAfreshForOneTwentyMillisecondPulse) {
  SdkInterface::Vibrate(HapticStrength::Soft);
  SdkInterface::Vibrate(HapticStrength::Light);
  SdkInterface::Vibrate(HapticStrength::Strong);
  // The strengths differ only in the last number: Soft 40, Light 110, Strong 255. The pattern {0,
  // 20} means no wait and then 20 ms on, and -1 means no repeat, as in Android's vibration
  // patterns.
  EXPECT_EQ(bridge_->vibrations(), (std::vector<VibrationRequest>{
                                       {{0, 20}, -1, 40}, {{0, 20}, -1, 110}, {{0, 20}, -1, 255}}))
      << "one pulse, softer or stronger";
  const RecordingNativeBridge::InstanceRequest plugin{"com.example.vosselutil.VosselUtil", "Test"};
  // Three calls leave three identical lookups, so a cached plugin instance would fail here.
  EXPECT_EQ(bridge_->instanceRequests(),
            (std::vector<RecordingNativeBridge::InstanceRequest>{plugin, plugin, plugin}));
}

TEST_F(SdkInterfaceTest, WithVibrationOffNothingReachesThePlugin) {
  SettingSaver::SetVibrateOpen(false);
  SdkInterface::Vibrate(HapticStrength::Strong);
  // The setting must be checked before the plugin is looked up, not just before it vibrates.
  EXPECT_TRUE(bridge_->instanceRequests().empty());
  EXPECT_TRUE(bridge_->vibrations().empty());

  SdkInterface::SysShare("share me");  // sharing is not subject to the setting
  EXPECT_EQ(bridge_->shares(), std::vector<std::string>{"share me"});
  EXPECT_TRUE(capture_->Has(LogLevel::Info, "Android SysShare"));
}

TEST_F(SdkInterfaceTest, TheStoreLinkIsTheMarketPrefixFollowedByExactlyThePackageId) {
  for (const std::string id : {"com.example.brickrun", "a.b", ""}) {
    SdkInterface::OpenUrl(id);
    EXPECT_EQ(bridge_->openedUrls().back(), "market://details?id=" + id);
  }
  EXPECT_EQ(bridge_->openedUrls().size(), 3u);
  EXPECT_TRUE(capture_->Has(LogLevel::Info, "Android OpenUrl"));
  EXPECT_TRUE(bridge_->instanceRequests().empty()) << "a link does not go through the plugin";
}

TEST(VosselUtil, InstanceFindsTheSceneComponentOrMakesOne) {
  engine::ScopedLogCapture capture;
  engine::Scene scene;
  VosselUtil* made = VosselUtil::Instance(scene);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "brick::VosselUtil");
  EXPECT_EQ(VosselUtil::Instance(scene), made);
  // Still one object after two calls, so the second call found the first one's component.
  EXPECT_EQ(scene.objectCount(), 1u);
  made->SysShare("text", "https://example.com", "UI/icon");
  EXPECT_TRUE(capture->Has(LogLevel::Info, "NativeShare"));

  engine::Scene other;
  auto* placed = other.CreateObject("Plugins")->AddComponent<VosselUtil>();
  // The lookup goes by component type: an instance on an object named "Plugins" is used as it is.
  EXPECT_EQ(VosselUtil::Instance(other), placed);
}

}  // namespace
}  // namespace brick
