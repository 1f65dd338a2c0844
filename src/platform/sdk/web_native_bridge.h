// The native services of the browser build, handed to the page.
//
// Each service goes to the page's hook when the page has installed one on the module object,
// else to the browser's own call:
//   Module.brickNative.openUrl(url)          else window.open(url, "_blank", "noopener")
//   Module.brickNative.share(text)           else navigator.share({text}), else the clipboard
//   Module.brickNative.vibrate(ms, strength) else navigator.vibrate(ms) where it exists
// Only the addresses DesktopNativeBridge::IsOpenableUrl accepts reach the page; anything else is
// refused with an error log line, as on the desktop. Without a page (node) every call is logged.
// Main thread only.
#pragma once

#include "platform/sdk/native_bridge.h"

#include <memory>
#include <string_view>

namespace engine {

class WebNativeBridge : public NativeBridge {
 public:
  std::shared_ptr<VosselUtilPlugin> getInstance(std::string_view pluginClass,
                                                std::string_view name) override;
  void OpenUrl(std::string_view url) override;

 private:
  class Plugin;
};

}  // namespace engine
