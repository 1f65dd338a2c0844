// The game's own screen templates: every widget reference the code uses is set, and every button
// is bound to a handler of its screen.
#include "platform/log/log.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "platform/widgets/widget.h"
#include "ui/balance_ui.h"
#include "ui/game_ui.h"
#include "ui/screen_world.h"
#include "ui/start_ui.h"

#include <gtest/gtest.h>

#include <vector>

namespace brick {
namespace {

using testing::ScreenWorld;

// Gets all three screens into one world: a finished run opens the result screen, then the start
// screen is pushed so that its references can be checked as well.
TEST(ScreenTemplates, EveryWidgetReferenceIsSetAndEveryButtonBound) {
  // Declared before the world so that messages logged while the templates load are captured too.
  engine::ScopedLogCapture log;
  ScreenWorld world;
  world.Start();
  // Layer 0 makes this a loss, so the result screen opens without a win being saved.
  world.EndRun(0, 0);
  ASSERT_TRUE(world.IsOpen("BalanceUI"));
  UIMgr::Instance().Push("StartUI");
  world.Frame();

  GameUI* hud = world.Screen<GameUI>("GameUI");
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->coinImg && hud->coinTxt && hud->curLevel && hud->nxtLevel && hud->proBar &&
              hud->scoreTxt);
  EXPECT_EQ(hud->proBar->type, engine::ImageType::Filled);

  StartUI* start = world.Screen<StartUI>("StartUI");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->tapTxt && start->skinTip && start->coinLevel && start->coinLevelTake &&
              start->balanceLevel && start->balanceLevelTake);

  BalanceUI* result = world.Screen<BalanceUI>("BalanceUI");
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->resultTxt1 && result->resultTxt2 && result->adBtnTxt && result->adBtn &&
              result->totalScore && result->levelScore && result->coinObj && result->coinTxt &&
              result->fractionTxt);

  EXPECT_EQ(ScreenWorld::ScreenProblems(log.sink()), std::vector<std::string>{})
      << "unbound buttons and template errors are logged";
}

// Walks the HUD's widget tree, since a single widget that takes raycasts could catch a press meant
// for what lies beneath.
TEST(ScreenTemplates, TheHudLetsThePointerThrough) {
  ScreenWorld world;
  world.Start();
  std::vector<engine::Widget*> widgets;
  world.Hud().gameObject().GetComponentsInChildren(widgets, true);
  // Without this check an empty list would let the loop pass with nothing tested.
  ASSERT_FALSE(widgets.empty());
  for (engine::Widget* widget : widgets)
    EXPECT_FALSE(widget->raycastTarget) << widget->gameObject().name();
}

}  // namespace
}  // namespace brick
