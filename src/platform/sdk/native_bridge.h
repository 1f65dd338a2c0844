// The bridge to the phone's native services: the game's own plugin (a Java class VosselUtil on
// Android) and the system's URL opener.
//
// The plugin is reached as the Android build reaches it: the static getInstance of the plugin
// class, with a name, gives the plugin object; the object offers Vibrate and SysShare. Callers
// ask for the object afresh on every use and do not keep it. Main thread only; every call is
// synchronous and returns nothing to the caller but the plugin object.
//
// Implementations: DesktopNativeBridge (desktop services), RecordingNativeBridge (records only).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// One Vibrate call, as the recording implementations keep it.
struct VibrationRequest {
  std::array<int64_t, 2> pattern{};
  int32_t repeat = 0;
  int32_t amplitude = 255;
  friend bool operator==(const VibrationRequest&, const VibrationRequest&) = default;
};

// The plugin object.
class VosselUtilPlugin {
 public:
  virtual ~VosselUtilPlugin() = default;
  // Vibrates by `pattern`, in the platform's vibrator convention: milliseconds of delay, then of
  // vibration. `repeat` is the index to repeat from, or -1 to play the pattern once.
  // `amplitude` is the strength, 1 (faintest) to 255 (strongest), as the platform's vibrator
  // takes it; a device that cannot vary it vibrates at its one strength.
  virtual void Vibrate(const std::array<int64_t, 2>& pattern, int32_t repeat,
                       int32_t amplitude) = 0;
  // Opens the system's share sheet with `text`.
  virtual void SysShare(const std::string& text) = 0;
};

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;
  // The static getInstance(name) of the plugin class `pluginClass` (its full Java name, such as
  // "com.example.vosselutil.VosselUtil"): the plugin object, or null if there is none.
  virtual std::shared_ptr<VosselUtilPlugin> getInstance(std::string_view pluginClass,
                                                        std::string_view name) = 0;
  // Hands `url` to the system, which opens it with the application registered for its scheme.
  virtual void OpenUrl(std::string_view url) = 0;
};

}  // namespace engine
