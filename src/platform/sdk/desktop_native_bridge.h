// The native services of the desktop build.
//
// - Vibration: there is no vibrator; each request is logged, and the latest kVibrationsKept are
//   kept (vibrations()), so that a long session does not grow with every brick laid.
// - Sharing: the text goes to the clipboard through the writer the front end installs (the core
//   knows no window system); without one it is logged and dropped.
// - URLs: handed to the desktop's opener ("xdg-open") as one argument of a program started
//   without a shell, so no address is ever run as a command. Only http://, https:// and
//   market:// addresses are opened (schemes compared without case); anything else, and any
//   address with a control character, is refused with an error log line.
//
// Every plugin object it returns shares the bridge's state and may outlive it. Main thread only.
#pragma once

#include "platform/sdk/native_bridge.h"
#include "platform/sdk/program_launcher.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DesktopNativeBridge : public NativeBridge {
 public:
  using ClipboardWriter = std::function<void(const std::string& text)>;

  static constexpr const char* kDefaultOpener = "xdg-open";

  // `launcher` starts the opener; `opener` is its program name or path.
  explicit DesktopNativeBridge(
      std::shared_ptr<ProgramLauncher> launcher = std::make_shared<ProgramLauncher>(),
      std::string opener = kDefaultOpener);

  void SetClipboardWriter(ClipboardWriter writer);

  std::shared_ptr<VosselUtilPlugin> getInstance(std::string_view pluginClass,
                                                std::string_view name) override;
  void OpenUrl(std::string_view url) override;

  // How many of the latest vibration requests are kept.
  static constexpr size_t kVibrationsKept = 256;
  // The latest vibrations requested, at most kVibrationsKept, oldest first.
  const std::vector<VibrationRequest>& vibrations() const;

  // Whether OpenUrl hands `url` to the opener.
  static bool IsOpenableUrl(std::string_view url);

 private:
  struct State;
  class Plugin;
  std::shared_ptr<State> state_;
  std::shared_ptr<ProgramLauncher> launcher_;
  std::string opener_;
};

}  // namespace engine
