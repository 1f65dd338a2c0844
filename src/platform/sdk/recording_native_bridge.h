// A native bridge that records every call and does nothing else: no log, no process, no
// clipboard. It serves until the front end installs its own bridge, and in tests.
#pragma once

#include "platform/sdk/native_bridge.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RecordingNativeBridge : public NativeBridge {
 public:
  struct InstanceRequest {
    std::string pluginClass;
    std::string name;
    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
  };

  RecordingNativeBridge();

  std::shared_ptr<VosselUtilPlugin> getInstance(std::string_view pluginClass,
                                                std::string_view name) override;
  void OpenUrl(std::string_view url) override;

  // Every call so far, oldest first.
  const std::vector<InstanceRequest>& instanceRequests() const;
  const std::vector<VibrationRequest>& vibrations() const;
  const std::vector<std::string>& shares() const;
  const std::vector<std::string>& openedUrls() const;

 private:
  struct Calls;
  class Plugin;
  std::shared_ptr<Calls> calls_;
};

}  // namespace engine
