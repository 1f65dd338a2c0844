/*
 * Mirrors the local advertisement SDK's state in a panel over the game. Update polls that state
 * and copies it to the panel and its texts, while the close button passes its press back to the
 * SDK. No state is kept here, so the panel disappears only when the SDK reports the advertisement
 * closed.
 */
#include "ads/ad_overlay_screen.h"

#include "platform/resources/field_set.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/sdk/sdk_services.h"
#include "platform/widgets/button.h"
#include "platform/widgets/text.h"

#include <cmath>
#include <memory>
#include <string>

namespace brick {
namespace {

// Null when the installed SDK is of another kind; the close button then does nothing.
std::shared_ptr<engine::LocalAdSdk> LocalAds() {
  return std::dynamic_pointer_cast<engine::LocalAdSdk>(engine::SdkServices::Ads());
}

std::string CountdownText(const engine::AdOverlay& overlay) {
  // Rounded up, so 2.1 s left reads as 3 and the count does not reach 0 early.
  int seconds = static_cast<int>(std::ceil(overlay.secondsLeft));
  if (overlay.kind == engine::AdOverlayKind::Interstitial)
    return "Closes in " + std::to_string(seconds) + " s";
  if (overlay.rewardGranted) return "Reward granted!";
  return "Reward in " + std::to_string(seconds) + " s";
}

}  // namespace

void AdOverlayScreen::Awake() {
  if (engine::Button* button = closeButton.get()) {
    button->AddListener([] {
      // Looked up at each press instead of captured, so the button follows the SDK installed at
      // that moment.
      if (auto ads = LocalAds()) ads->PressClose();
    });
  }
}

void AdOverlayScreen::Update() {
  std::shared_ptr<engine::LocalAdSdk> ads = LocalAds();
  engine::AdOverlay overlay = ads ? ads->overlay() : engine::AdOverlay{};
  engine::GameObject* shown = panel.get();
  if (!shown) return;
  if (shown->activeSelf() != overlay.open()) shown->SetActive(overlay.open());
  if (!overlay.open()) return;
  if (engine::Text* t = title.get()) {
    t->text =
        overlay.kind == engine::AdOverlayKind::Interstitial ? "ADVERTISEMENT" : "WATCH TO EARN";
  }
  if (engine::Text* t = countdown.get()) t->text = CountdownText(overlay);
}

void AdOverlayScreen::Describe(engine::FieldSet<AdOverlayScreen>& f) {
  f.Field("panel", &AdOverlayScreen::panel);
  f.Field("title", &AdOverlayScreen::title);
  f.Field("countdown", &AdOverlayScreen::countdown);
  f.Field("closeButton", &AdOverlayScreen::closeButton);
}

}  // namespace brick
