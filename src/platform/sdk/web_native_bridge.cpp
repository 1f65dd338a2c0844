/*
 * Passes the game's requests to open an address, share text or vibrate on to the web page it runs
 * in. Each request has a JavaScript function, built in with EM_JS, that tries the page's own hook,
 * then the browser's call, and returns 1 or 0. The C++ side turns that answer into a log line and
 * nothing more. A hook counts as having taken the request unless it returns exactly false, so a
 * hook that returns nothing has taken it.
 */
#ifdef __EMSCRIPTEN__
#include "platform/sdk/web_native_bridge.h"

#include "platform/log/log.h"
#include "platform/sdk/desktop_native_bridge.h"

#include <emscripten.h>

#include <string>

namespace engine {
namespace {

// Each returns whether something in the page took the request. (JavaScript: clang-format would
// split its operators.)
// clang-format off

EM_JS(int, brick_web_open_url, (const char* url), {
  const text = UTF8ToString(url);
  const hook = Module["brickNative"];
  if (hook && hook["openUrl"]) return hook["openUrl"](text) === false ? 0 : 1;
  if (typeof window === "undefined" || !window.open) return 0;
  window.open(text, "_blank", "noopener");
  return 1;
});

EM_JS(int, brick_web_share, (const char* message), {
  const text = UTF8ToString(message);
  const hook = Module["brickNative"];
  if (hook && hook["share"]) return hook["share"](text) === false ? 0 : 1;
  if (typeof navigator === "undefined") return 0;
  if (navigator.share) {
    // The promise settles later, so 1 means "handed over", not "shared". The empty catch keeps a
    // rejection, such as the user closing the share sheet, from surfacing as an unhandled one.
    navigator.share({text: text}).catch(function(){});
    return 1;
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).catch(function(){});
    return 1;
  }
  return 0;
});

EM_JS(int, brick_web_vibrate, (int milliseconds, int amplitude), {
  const hook = Module["brickNative"];
  if (hook && hook["vibrate"]) return hook["vibrate"](milliseconds, amplitude) === false ? 0 : 1;
  if (typeof navigator === "undefined" || !navigator.vibrate) return 0;
  return navigator.vibrate(milliseconds) ? 1 : 0;
});
// clang-format on

}  // namespace

class WebNativeBridge::Plugin : public VosselUtilPlugin {
 public:
  void Vibrate(const std::array<int64_t, 2>& pattern, int32_t repeat, int32_t amplitude) override {
    // The browser's call takes no delay and no strength; the page's hook gets the strength.
    (void)repeat;
    // Entry 1 is the length in milliseconds: {0, 40} asks for 40.
    int milliseconds = static_cast<int>(pattern[1]);
    if (!brick_web_vibrate(milliseconds, amplitude))
      log::Debug("WebNativeBridge: no vibrator; vibrate ", milliseconds, " ms dropped");
  }
  void SysShare(const std::string& text) override {
    if (brick_web_share(text.c_str())) {
      log::Info("WebNativeBridge: share text handed to the page");
    } else {
      log::Warning("WebNativeBridge: nothing in this page can share; dropped: ", text);
    }
  }
};

std::shared_ptr<VosselUtilPlugin> WebNativeBridge::getInstance(std::string_view, std::string_view) {
  // The page has one plugin, whatever class and name the game asks for.
  return std::make_shared<Plugin>();
}

void WebNativeBridge::OpenUrl(std::string_view url) {
  if (!DesktopNativeBridge::IsOpenableUrl(url)) {
    log::Error("WebNativeBridge: refused to open \"", url,
               "\": only http://, https:// and market:// addresses are opened");
    return;
  }
  // A string_view need not end in a null, and UTF8ToString reads up to one, so the address is
  // copied first.
  std::string address(url);
  if (brick_web_open_url(address.c_str())) {
    log::Info("WebNativeBridge: opening ", address);
  } else {
    log::Error("WebNativeBridge: nothing in this page can open ", address);
  }
}

}  // namespace engine
#endif  // __EMSCRIPTEN__
