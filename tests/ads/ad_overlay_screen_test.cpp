// The advertisement stand-in's screen in the shipped main scene: hidden until an advertisement
// opens, counting down while it shows, and closing it early from its close button.
#include "ads/ad_overlay_screen.h"
#include "ads/ad_mgr.h"
#include "ads/ad_type.h"
#include "game/game_session.h"
#include "platform/log/log.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/widgets/button.h"
#include "platform/widgets/text.h"

#include <gtest/gtest.h>

namespace brick {
namespace {

TEST(AdOverlayScreen, ShowsTheOpenAdvertisementAndClosesItEarly) {
  engine::ScopedLogCapture log;
  std::unique_ptr<GameSession> session = GameSession::Start({});
  ASSERT_NE(session, nullptr);
  auto bound = session->Bind();
  auto* screen = session->scene().FindObjectOfType<AdOverlayScreen>();
  ASSERT_NE(screen, nullptr);
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 90; ++i) session->Step(dt);  // the SDK starts and the ads load
  EXPECT_FALSE(screen->panel->activeSelf());

  AdMgr::Instance()->ShowAd(AdType::RewardTreble, nullptr);
  session->Step(dt);
  ASSERT_TRUE(session->ads().overlay().open());
  EXPECT_TRUE(screen->panel->activeSelf());
  EXPECT_EQ(screen->countdown->text, "Reward in 5 s");

  screen->closeButton->Click();
  EXPECT_FALSE(session->ads().overlay().open());
  session->Step(dt);
  EXPECT_FALSE(screen->panel->activeSelf());
}

}  // namespace
}  // namespace brick
