/*
 * Picks the native bridge at compile time: the web one under Emscripten, the desktop one
 * otherwise, with a new object per call.
 */
#include "platform/sdk/platform_native_bridge.h"

#ifdef __EMSCRIPTEN__
#include "platform/sdk/web_native_bridge.h"
#else
#include "platform/sdk/desktop_native_bridge.h"
#endif

namespace engine {

std::shared_ptr<NativeBridge> CreatePlatformNativeBridge() {
#ifdef __EMSCRIPTEN__
  return std::make_shared<WebNativeBridge>();
#else
  return std::make_shared<DesktopNativeBridge>();
#endif
}

}  // namespace engine
