// The platform this build runs on, for the few choices that differ by platform (the
// advertisement unit ids). Fixed at compile time.
#pragma once

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

enum class RuntimePlatform { Android, IPhone, Desktop };

#if defined(__ANDROID__)
inline constexpr RuntimePlatform kRuntimePlatform = RuntimePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
inline constexpr RuntimePlatform kRuntimePlatform = RuntimePlatform::IPhone;
#else
inline constexpr RuntimePlatform kRuntimePlatform = RuntimePlatform::Desktop;
#endif

}  // namespace engine
