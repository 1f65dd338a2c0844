#include "platform/widgets/event_system.h"

#include "platform/widgets/text.h"
#include "platform/widgets/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using testing::Centered;
using testing::UiFixture;

// Two buttons side by side on a 1080 x 1920 screen (scale 1).
class EventSystemTest : public ::testing::Test {
 protected:
  static constexpr glm::vec2 kOnA{340, 960};
  static constexpr glm::vec2 kOnB{740, 960};
  static constexpr glm::vec2 kOff{540, 300};

  EventSystemTest() {
    a = ui.AddButton(ui.canvasObject(), "a", Centered({-200, 0}, {200, 100}), &clicksA);
    b = ui.AddButton(ui.canvasObject(), "b", Centered({200, 0}, {200, 100}), &clicksB);
  }
  EventSystem& events() { return *ui.canvasObject().GetComponent<EventSystem>(); }

  UiFixture ui;
  Button* a = nullptr;
  Button* b = nullptr;
  int clicksA = 0;
  int clicksB = 0;
};

TEST_F(EventSystemTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
  struct Action {
    bool held;
    glm::vec2 at;
    bool sameFrame = false;  // reported without a frame in between
  };
  struct Case {
    const char* name;
    std::vector<Action> actions;
    int clicksA;
    int clicksB;
  };
  const Case cases[] = {
      {"press and release on a", {{true, kOnA}, {false, kOnA}}, 1, 0},
      {"held for frames, then released",
       {{true, kOnA}, {true, kOnA}, {true, kOnA}, {false, kOnA}},
       1,
       0},
      {"down and up between two frames", {{true, kOnA, true}, {false, kOnA}}, 1, 0},
      {"released on the other button", {{true, kOnA}, {false, kOnB}}, 0, 0},
      {"released off every button", {{true, kOnA}, {false, kOff}}, 0, 0},
      {"slid off and back before the release",
       {{true, kOnA}, {true, kOff}, {true, kOnA}, {false, kOnA}},
       1,
       0},
      {"pressed off, released on a", {{true, kOff}, {false, kOnA}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicksA = clicksB = 0;
    for (const Action& action : c.actions) {
      ui.scene.input().SetPointer(action.held, action.at);
      if (!action.sameFrame) ui.Step();
    }
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, c.clicksB);
    EXPECT_FALSE(a->pressed());
  }
}

TEST_F(EventSystemTest, APressedButtonShowsPressedOnlyWhileThePointerIsOnIt) {
  ui.Pointer(true, kOnA);
  EXPECT_TRUE(a->pressed());
  EXPECT_EQ(a->tint(), a->pressedColor);
  ui.Pointer(true, kOff);
  EXPECT_FALSE(a->pressed());
  EXPECT_EQ(a->tint(), a->normalColor);
  ui.Pointer(true, kOnA);
  EXPECT_TRUE(a->pressed());
  EXPECT_FALSE(b->pressed());
}

TEST_F(EventSystemTest, AButtonThatIsNotInteractableIgnoresTaps) {
  a->interactable = false;
  EXPECT_EQ(a->tint(), a->disabledColor);
  ui.Tap(kOnA);
  EXPECT_EQ(clicksA, 0);
  a->interactable = true;
  ui.Tap(kOnA);
  EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, TheTopmostRaycastTargetTakesThePress) {
  int underClicks = 0;
  int overClicks = 0;
  Button* under =
      ui.AddButton(ui.canvasObject(), "under", Centered({0, -400}, {300, 300}), &underClicks);
  Button* over =
      ui.AddButton(ui.canvasObject(), "over", Centered({0, -400}, {300, 300}), &overClicks);
  // A label on the lower button, drawn above both: text does not catch the pointer.
  ui.Add<Text>(under->gameObject(), "label", Centered({0, 0}, {300, 300}));
  const glm::vec2 at{540, 560};

  ui.Tap(at);
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);

  over->gameObject().GetComponent<Image>()->raycastTarget = false;
  ui.Tap(at);
  EXPECT_EQ(underClicks, 1);

  // A plain panel drawn last blocks everything below it while it is shown.
  GameObject& panel = ui.Add<Image>(ui.canvasObject(), "panel", testing::Stretched())->gameObject();
  ui.Tap(at);
  ui.Tap(kOnA);
  EXPECT_EQ(underClicks, 1);
  EXPECT_EQ(clicksA, 0);
  EXPECT_TRUE(events().IsPointerOverUI());

  panel.SetActive(false);
  ui.Tap(kOnA);
  EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, PointerOverUiCountsOnlyRaycastTargets) {
  ui.Add<Text>(ui.canvasObject(), "caption", Centered({0, -800}, {400, 100}));
  a->gameObject().GetComponent<Image>()->SetEnabled(false);
  struct Case {
    glm::vec2 at;
    bool over;
  };
  const Case cases[] = {{kOnB, true}, {kOnA, false}, {{540, 160}, false}, {kOff, false}};
  for (const Case& c : cases) {
    ui.Pointer(false, c.at);
    EXPECT_EQ(events().IsPointerOverUI(), c.over) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(EventSystemTest, ADragThatScrollsCancelsTheClick) {
  UiFixture::ScrollList list = ui.AddScrollList(6);
  const glm::vec2 onItem1{540, 960};

  // A wobble within the drag threshold is still a tap.
  ui.Pointer(true, onItem1);
  ui.Pointer(true, onItem1 + glm::vec2(-15, 5));
  ui.Pointer(false, onItem1 + glm::vec2(-15, 5));
  EXPECT_EQ(list.clicks[1], 1);
  EXPECT_EQ(list.content->anchoredPosition(), glm::vec2(0, 0));

  // Past it, the list scrolls and the press is no click, even released back on the item.
  ui.Pointer(true, onItem1);
  ui.Pointer(true, onItem1 + glm::vec2(-30, 0));
  ui.Pointer(true, onItem1 + glm::vec2(-130, 0));
  EXPECT_FALSE(list.items[1]->pressed());
  EXPECT_FLOAT_EQ(list.content->anchoredPosition().x, -100.0f);
  list.view->inertia = false;
  ui.Pointer(false, onItem1 + glm::vec2(-130, 0));
  EXPECT_EQ(list.clicks[1], 1);
  EXPECT_EQ(list.clicks[0], 0);
}

TEST_F(EventSystemTest, ScrollViewportsMaskTheirItems) {
  UiFixture::ScrollList list = ui.AddScrollList(6);
  const glm::vec2 onItem3{940, 960};  // right of the viewport's edge at x = 840
  ui.Tap(onItem3);
  EXPECT_EQ(list.clicks[3], 0);
  ui.Pointer(false, onItem3);
  EXPECT_FALSE(events().IsPointerOverUI());

  list.view->SetNormalizedPosition({1, 0});  // item 3 now at the viewport's left end
  ui.Tap({340, 960});
  EXPECT_EQ(list.clicks[3], 1);
}

}  // namespace
}  // namespace engine
