// The native bridge of the platform this build runs on: the desktop's services, or the page's
// in a browser. Fixed at compile time.
#pragma once

#include "platform/sdk/native_bridge.h"

#include <memory>

namespace engine {

std::shared_ptr<NativeBridge> CreatePlatformNativeBridge();

}  // namespace engine
