// The SDKs the game reaches: the advertisement SDK, the analytics SDK and the native bridge,
// one of each per engine context (the one bound to the calling thread, see
// platform/context/engine_context.h).
//
// The session installs the ones it owns at start-up, before the main scene is built; tests
// install scripted or recording ones. Until one is installed, each is a
// stand-in that touches neither disk nor network nor other processes: a LocalAdSdk that nobody
// advances (its advertisements never finish loading), a LocalAnalyticsSdk over an in-memory
// database with no clock, and a RecordingNativeBridge. Main thread only.
//
// Whoever keeps a returned pointer keeps that SDK alive; the ad manager does, for the
// advertisement objects it holds.
#pragma once

#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/native_bridge.h"

#include <memory>

namespace engine {

// One of each SDK, as a context holds them; an empty one is made a stand-in when first asked.
class SdkSet {
 public:
  std::shared_ptr<AdSdk> ads;
  std::shared_ptr<AnalyticsSdk> analytics;
  std::shared_ptr<NativeBridge> native;
};

class SdkServices {
 public:
  // The current SDK of each kind.
  static std::shared_ptr<AdSdk> Ads();
  static std::shared_ptr<AnalyticsSdk> Analytics();
  static std::shared_ptr<NativeBridge> Native();

  // Makes the given SDK current; null installs a fresh stand-in.
  static void UseAds(std::shared_ptr<AdSdk> sdk);
  static void UseAnalytics(std::shared_ptr<AnalyticsSdk> sdk);
  static void UseNative(std::shared_ptr<NativeBridge> bridge);
};

}  // namespace engine
