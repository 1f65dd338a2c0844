/*
 * Keeps each call in lists that the bridge and its plugin objects share. getInstance notes the
 * request and hands out a plugin that appends vibrations and shares to those same lists, so the
 * bridge's accessors show calls made through any of its plugins.
 */
#include "platform/sdk/recording_native_bridge.h"

#include <utility>

namespace engine {

struct RecordingNativeBridge::Calls {
  std::vector<InstanceRequest> instanceRequests;
  std::vector<VibrationRequest> vibrations;
  std::vector<std::string> shares;
  std::vector<std::string> openedUrls;
};

// Plugin objects write into the bridge's lists and keep them alive.
class RecordingNativeBridge::Plugin : public VosselUtilPlugin {
 public:
  // Shared ownership lets a plugin that outlives the bridge still record without a dangling
  // pointer.
  explicit Plugin(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
  void Vibrate(const std::array<int64_t, 2>& pattern, int32_t repeat, int32_t amplitude) override {
    calls_->vibrations.push_back({pattern, repeat, amplitude});
  }
  void SysShare(const std::string& text) override { calls_->shares.push_back(text); }

 private:
  std::shared_ptr<Calls> calls_;
};

RecordingNativeBridge::RecordingNativeBridge() : calls_(std::make_shared<Calls>()) {}

std::shared_ptr<VosselUtilPlugin> RecordingNativeBridge::getInstance(std::string_view pluginClass,
                                                                     std::string_view name) {
  // The views are copied into strings because the caller's text may be gone when the list is read.
  calls_->instanceRequests.push_back({std::string(pluginClass), std::string(name)});
  // Any class or name gets a new plugin, never null; two requests give two objects writing to one
  // record.
  return std::make_shared<Plugin>(calls_);
}

void RecordingNativeBridge::OpenUrl(std::string_view url) {
  calls_->openedUrls.emplace_back(url);
}

const std::vector<RecordingNativeBridge::InstanceRequest>& RecordingNativeBridge::instanceRequests()
    const {
  return calls_->instanceRequests;
}

const std::vector<VibrationRequest>& RecordingNativeBridge::vibrations() const {
  return calls_->vibrations;
}

const std::vector<std::string>& RecordingNativeBridge::shares() const {
  return calls_->shares;
}

const std::vector<std::string>& RecordingNativeBridge::openedUrls() const {
  return calls_->openedUrls;
}

}  // namespace engine
