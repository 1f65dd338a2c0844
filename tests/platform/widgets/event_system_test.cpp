#include "platform/widgets/event_system.h"

#include "platform/widgets/text.h"
#include "platform/widgets/ui_fixture.h"
#include "platform/widgets/widget_draw_list.h"

#include <gtest/gtest.h>
#include <glm/common.hpp>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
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

// Two screens on the canvas: a lower one with one button and, on top, a 2 x 2 grid above a wide
// button, all 200 x 100 (scale 1, the canvas centre at (540, 960)):
//   tl (340, 1160)  tr (740, 1160)
//   bl (340, 960)   br (740, 960)
//       wide (480, 700)
class FocusTest : public ::testing::Test {
 protected:
  FocusTest() {
    GameObject& lower = ui.Add(ui.canvasObject(), "lower", testing::Stretched())->gameObject();
    buttons["under"] =
        ui.AddButton(lower, "under", Centered({0, 600}, {200, 100}), &clicks["under"]);
    top = &ui.Add(ui.canvasObject(), "top", testing::Stretched())->gameObject();
    const std::pair<const char*, glm::vec2> places[] = {{"tl", {-200, 200}},
                                                        {"tr", {200, 200}},
                                                        {"bl", {-200, 0}},
                                                        {"br", {200, 0}},
                                                        {"wide", {-60, -260}}};
    for (const auto& [name, at] : places)
      buttons[name] = ui.AddButton(*top, name, Centered(at, {200, 100}), &clicks[name]);
  }
  EventSystem& events() { return *ui.canvasObject().GetComponent<EventSystem>(); }
  // Presses the keys for the next frame, then runs it.
  void Keys(std::initializer_list<NavigationKey> keys) {
    for (NavigationKey key : keys) ui.scene.input().AddNavigation(key);
    ui.Step();
  }
  std::string Focused() {
    for (const auto& [name, button] : buttons)
      if (button == events().focused()) return name;
    return events().focused() ? "?" : "none";
  }

  UiFixture ui;
  GameObject* top = nullptr;
  std::map<std::string, Button*> buttons;
  std::map<std::string, int> clicks;
};

TEST_F(FocusTest, KeysWalkTheTopScreensButtonsAndEnterPressesTheFocusedOne) {
  using K = NavigationKey;
  struct Case {
    const char* name;
    std::vector<K> keys;
    std::string focused;
  };
  const Case cases[] = {
      {"the first key only focuses the first in reading order", {K::Submit}, "tl"},
      {"an arrow first also only focuses", {K::Down}, "tl"},
      {"right, then down", {K::Next, K::Right, K::Down}, "br"},
      {"down twice reaches the wide button", {K::Next, K::Down, K::Down}, "wide"},
      {"up from the wide button takes the nearer of the two", {K::Next, K::Previous, K::Up}, "bl"},
      {"nothing further up: the focus stays", {K::Next, K::Up}, "tl"},
      {"nothing further left: the focus stays", {K::Next, K::Down, K::Left}, "bl"},
      {"left of the wide button the others lie too far up",
       {K::Next, K::Previous, K::Left},
       "wide"},
      {"right of it, the nearest within reach", {K::Next, K::Previous, K::Right}, "br"},
      {"next walks the reading order", {K::Next, K::Next, K::Next, K::Next}, "br"},
      {"next wraps round", {K::Next, K::Previous, K::Next}, "tl"},
      {"previous wraps round", {K::Next, K::Previous}, "wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.Tap({20, 20});  // a pointer press drops the focus
    ASSERT_EQ(Focused(), "none");
    for (K key : c.keys) Keys({key});
    EXPECT_EQ(Focused(), c.focused);
  }
  for (auto& [name, count] : clicks) EXPECT_EQ(count, 0) << name << ": moving focus clicks nothing";

  // The last case left the focus on the wide button.
  Keys({K::Submit});
  EXPECT_EQ(clicks["wide"], 1);
  EXPECT_EQ(clicks["bl"], 0);
  Keys({K::Submit, K::Submit});
  EXPECT_EQ(clicks["wide"], 3) << "each press of Enter is a click";
}

TEST_F(FocusTest, OnlyTheTopScreensUsableButtonsTakeTheFocusAndItIsDrawn) {
  buttons["tl"]->interactable = false;
  buttons["tr"]->gameObject().SetActive(false);
  Keys({NavigationKey::Next});
  EXPECT_EQ(Focused(), "bl");
  std::vector<Button*> order = events().FocusOrder();
  EXPECT_EQ(order, (std::vector<Button*>{buttons["bl"], buttons["br"], buttons["wide"]}));

  // The list ends with the frame: four bars whose bounds are the button's rect grown on every
  // side, drawn over everything.
  std::vector<WidgetDrawItem> items = CollectWidgetDrawList(*ui.canvas);
  ASSERT_GE(items.size(), 4u);
  glm::vec2 low(1e9f), high(-1e9f);
  for (size_t i = items.size() - 4; i < items.size(); ++i) {
    EXPECT_EQ(items[i].color, kFocusFrameColor);
    const Rect& r = items[i].rect;
    low = glm::min(low, glm::vec2(r.x, r.y));
    high = glm::max(high, glm::vec2(r.x + r.width, r.y + r.height));
  }
  const float reach = kFocusFrameGap + kFocusFrameWidth;
  EXPECT_FLOAT_EQ(low.x, 340 - 100 - reach);
  EXPECT_FLOAT_EQ(low.y, 960 - 50 - reach);
  EXPECT_FLOAT_EQ(high.x, 340 + 100 + reach);
  EXPECT_FLOAT_EQ(high.y, 960 + 50 + reach);
  EXPECT_EQ(
      std::count_if(items.begin(), items.end(),
                    [](const WidgetDrawItem& item) { return item.color == kFocusFrameColor; }),
      4);

  // A focused button that stops being usable loses the focus.
  buttons["bl"]->interactable = false;
  ui.Step();
  EXPECT_EQ(Focused(), "none");
  EXPECT_EQ(CollectWidgetDrawList(*ui.canvas).size(), items.size() - 4) << "no frame drawn";

  // With the top screen gone, the screen below it is the top one.
  Keys({NavigationKey::Next});
  EXPECT_EQ(Focused(), "br");
  top->SetActive(false);
  ui.Step();
  EXPECT_EQ(Focused(), "none");
  Keys({NavigationKey::Next});
  EXPECT_EQ(Focused(), "under");
  Keys({NavigationKey::Submit});
  EXPECT_EQ(clicks["under"], 1);
}

// An overlay's canvas above the game's takes every key while it shows a button; hidden, it
// leaves them to the game's screens again.
TEST_F(FocusTest, AnOverlayCanvasAboveTakesTheKeys) {
  GameObject* overlay = ui.scene.CreateObject("Overlay");
  auto* overlayCanvas = overlay->AddComponent<Canvas>();
  int closeClicks = 0;
  ui.AddButton(*overlay, "close", Centered({0, 0}, {200, 100}), &closeClicks);
  auto* overlayEvents = overlay->GetComponent<EventSystem>();
  ASSERT_TRUE(overlayCanvas && overlayEvents);

  Keys({NavigationKey::Next});
  Keys({NavigationKey::Submit});
  EXPECT_EQ(Focused(), "none");
  EXPECT_NE(overlayEvents->focused(), nullptr);
  EXPECT_EQ(closeClicks, 1);
  for (auto& [name, count] : clicks) EXPECT_EQ(count, 0) << name;

  overlay->child(0)->SetActive(false);
  Keys({NavigationKey::Next});
  EXPECT_EQ(Focused(), "tl");
}

// Six 200-wide items in a 600-wide list: focusing one out of sight scrolls the least that shows
// it, and Enter presses the one in sight.
TEST(Focus, AListScrollsTheFocusedItemIntoSight) {
  UiFixture ui;
  UiFixture::ScrollList list = ui.AddScrollList(6);
  auto* events = ui.canvasObject().GetComponent<EventSystem>();
  struct Step {
    std::vector<NavigationKey> keys;
    int focused;
    float contentX;
  };
  using K = NavigationKey;
  const Step steps[] = {{{K::Next}, 0, 0.0f},
                        {{K::Right, K::Right, K::Right}, 3, -200.0f},
                        {{K::Right, K::Right}, 5, -600.0f},
                        {{K::Right}, 5, -600.0f},
                        {{K::Left, K::Left, K::Left}, 2, -400.0f}};
  for (const Step& step : steps) {
    for (K key : step.keys) {
      ui.scene.input().AddNavigation(key);
      ui.Step();
    }
    EXPECT_EQ(events->focused(), list.items[step.focused]);
    EXPECT_FLOAT_EQ(list.content->anchoredPosition().x, step.contentX) << step.focused;
  }
  ui.scene.input().AddNavigation(K::Submit);
  ui.Step();
  EXPECT_EQ(list.clicks, (std::vector<int>{0, 0, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace engine
