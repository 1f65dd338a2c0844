#include "platform/sdk/sdk_services.h"

#include "platform/context/engine_context.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/sdk/local_analytics_sdk.h"
#include "platform/sdk/recording_native_bridge.h"

#include <utility>

namespace engine {
namespace {

// Looked up afresh on each call, so a change of context takes effect at once.
SdkSet& current() {
  return CurrentContext().sdks();
}

}  // namespace

std::shared_ptr<AdSdk> SdkServices::Ads() {
  if (!current().ads) UseAds(nullptr);
  return current().ads;
}

std::shared_ptr<AnalyticsSdk> SdkServices::Analytics() {
  if (!current().analytics) UseAnalytics(nullptr);
  return current().analytics;
}

std::shared_ptr<NativeBridge> SdkServices::Native() {
  if (!current().native) UseNative(nullptr);
  return current().native;
}

void SdkServices::UseAds(std::shared_ptr<AdSdk> sdk) {
  current().ads = sdk ? std::move(sdk) : LocalAdSdk::Create();
}

void SdkServices::UseAnalytics(std::shared_ptr<AnalyticsSdk> sdk) {
  current().analytics = sdk ? std::move(sdk) : LocalAnalyticsSdk::CreateInMemory(nullptr);
}

void SdkServices::UseNative(std::shared_ptr<NativeBridge> bridge) {
  current().native = bridge ? std::move(bridge) : std::make_shared<RecordingNativeBridge>();
}

}  // namespace engine
