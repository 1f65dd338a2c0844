/*
 * Serves the game's native calls on a desktop: vibrations are kept in a list and logged, shared
 * text goes to a clipboard writer, and addresses go to an opener program. The plugins from
 * getInstance write into the same State as the bridge, so their requests appear in vibrations(),
 * and a clipboard writer set later also reaches plugins already handed out. OpenUrl does not
 * involve a plugin; it filters the address through IsOpenableUrl before launching.
 */
#include "platform/sdk/desktop_native_bridge.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace engine {

// Owned jointly by the bridge and its plugins, so a plugin kept longer than the bridge still has
// valid state to write to.
struct DesktopNativeBridge::State {
  std::vector<VibrationRequest> vibrations;
  ClipboardWriter clipboard;
};

namespace {

constexpr std::string_view kAllowedSchemes[] = {"http", "https", "market"};

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass as below 0x20
    // without this cast.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters from `b` as `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// The plugin object of the desktop: it writes into the bridge's state.
class DesktopNativeBridge::Plugin : public VosselUtilPlugin {
 public:
  explicit Plugin(std::shared_ptr<State> state) : state_(std::move(state)) {}

  void Vibrate(const std::array<int64_t, 2>& pattern, int32_t repeat, int32_t amplitude) override;
  void SysShare(const std::string& text) override;

 private:
  std::shared_ptr<State> state_;
};

DesktopNativeBridge::DesktopNativeBridge(std::shared_ptr<ProgramLauncher> launcher,
                                         std::string opener)
    : state_(std::make_shared<State>()),
      launcher_(std::move(launcher)),
      opener_(std::move(opener)) {}

void DesktopNativeBridge::SetClipboardWriter(ClipboardWriter writer) {
  state_->clipboard = std::move(writer);
}

std::shared_ptr<VosselUtilPlugin> DesktopNativeBridge::getInstance(std::string_view,
                                                                   std::string_view) {
  // The desktop has one plugin, whatever class and name the game asks for.
  return std::make_shared<Plugin>(state_);
}

// The reference shows the live list: a later Vibrate() changes it and can invalidate iterators
// into it.
const std::vector<VibrationRequest>& DesktopNativeBridge::vibrations() const {
  return state_->vibrations;
}

bool DesktopNativeBridge::IsOpenableUrl(std::string_view url) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon + 3 == url.size()) return false;
  if (HasControlCharacter(url)) return false;
  std::string_view scheme = url.substr(0, colon);
  return std::any_of(std::begin(kAllowedSchemes), std::end(kAllowedSchemes),
                     [&](std::string_view allowed) { return EqualsIgnoringCase(scheme, allowed); });
}

void DesktopNativeBridge::OpenUrl(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    log::Error("DesktopNativeBridge: refused to open \"", url,
               "\": only http://, https:// and market:// addresses are opened");
    return;
  }
  log::Info("DesktopNativeBridge: opening ", url);
  // The address is an element of its own beside the opener, not text joined to a command. A bridge
  // without a launcher takes the same error path as a failed launch.
  if (!launcher_ || !launcher_->Launch({opener_, std::string(url)})) {
    log::Error("DesktopNativeBridge: could not hand ", url, " to ", opener_);
  }
}

void DesktopNativeBridge::Plugin::Vibrate(const std::array<int64_t, 2>& pattern, int32_t repeat,
                                          int32_t amplitude) {
  std::vector<VibrationRequest>& kept = state_->vibrations;
  // The oldest request goes before the new one is added, so the list stays within kVibrationsKept.
  if (kept.size() >= kVibrationsKept) kept.erase(kept.begin());
  kept.push_back({pattern, repeat, amplitude});
  // One per brick laid or picked up: debug chatter, not a line of the console log.
  log::Debug("DesktopNativeBridge: vibrate ", pattern[0], " ms off, ", pattern[1],
             " ms on, repeat ", repeat, ", amplitude ", amplitude);
}

void DesktopNativeBridge::Plugin::SysShare(const std::string& text) {
  // Calling an empty std::function would throw, so without a writer the text is only logged.
  if (!state_->clipboard) {
    log::Warning("DesktopNativeBridge: no clipboard to share to; dropped: ", text);
    return;
  }
  state_->clipboard(text);
  log::Info("DesktopNativeBridge: share text copied to the clipboard");
}

}  // namespace engine
