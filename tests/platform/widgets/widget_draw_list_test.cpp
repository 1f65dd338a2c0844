/*
 * Builds small widget trees on a canvas and checks the flat list that CollectWidgetDrawList makes
 * of them: which widgets are in it, in what order, and with what rect, clip, colour and fill. A
 * tree is set up through UiFixture, collected once, and its entries are then looked up by object
 * name, so the names within a tree must differ. The screen is 540 x 960, half the 1080 x 1920
 * reference, so the expected rects are half the sizes given to the widgets.
 */
#include "platform/widgets/widget_draw_list.h"

#include "platform/widgets/text.h"
#include "platform/widgets/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using testing::Centered;
using testing::UiFixture;

std::vector<std::string> Names(const std::vector<WidgetDrawItem>& items) {
  std::vector<std::string> names;
  for (const WidgetDrawItem& item : items) names.push_back(item.widget->gameObject().name());
  return names;
}

const WidgetDrawItem& Item(const std::vector<WidgetDrawItem>& items, const std::string& name) {
  for (const WidgetDrawItem& item : items)
    if (item.widget->gameObject().name() == name) return item;
  // ADD_FAILURE marks the test failed but lets it run on, so a reference must still be returned;
  // taking the front needs a non-empty list.
  ADD_FAILURE() << name << " is not drawn";
  return items.front();
}

TEST(WidgetDrawList, ListsVisibleWidgetsInDrawingOrderWithTheirScreenRects) {
  UiFixture ui({540, 960});  // half scale
  GameObject& root = ui.canvasObject();
  auto* bg = ui.Add<Image>(root, "bg", testing::Stretched());
  bg->color = {0.2f, 0.3f, 0.4f, 1.0f};
  bg->SetFillAmount(0.5f);  // a simple image ignores its fill
  auto* bar = ui.Add<Image>(root, "bar", Centered({0, 0}, {600, 40}));
  bar->type = ImageType::Filled;
  bar->SetFillAmount(0.3f);
  ui.Add<Text>(bar->gameObject(), "label", Centered({0, 0}, {600, 40}))->text = "12.3K";
  GameObject& hidden = ui.Add<Image>(root, "hidden", Centered({0, 0}, {10, 10}))->gameObject();
  ui.Add<Text>(hidden, "hiddenLabel", Centered({0, 0}, {10, 10}));
  // Deactivating the object must drop its child label too, while "off" below loses only its own
  // component.
  hidden.SetActive(false);
  ui.Add<Image>(root, "off", Centered({0, 0}, {10, 10}))->SetEnabled(false);
  int clicks = 0;
  Button* button = ui.AddButton(root, "btn", Centered({0, -600}, {300, 100}), &clicks);
  button->interactable = false;
  ui.Add<Text>(button->gameObject(), "btnLabel", Centered({0, 0}, {300, 100}))->text = "X3";

  std::vector<WidgetDrawItem> items = CollectWidgetDrawList(*ui.canvas);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"bg", "bar", "label", "btn", "btnLabel"}));

  const WidgetDrawItem& barItem = Item(items, "bar");
  EXPECT_EQ(barItem.kind, WidgetKind::Image);
  // 600 x 40 halves to 300 x 20 around the screen centre (270, 480), so the corner is (270 - 150,
  // 480 - 10).
  EXPECT_EQ(barItem.rect, (Rect{120, 470, 300, 20}));
  EXPECT_FLOAT_EQ(barItem.pixelScale, 0.5f);
  EXPECT_FLOAT_EQ(barItem.fillAmount, 0.3f);
  EXPECT_FALSE(barItem.clipped);
  EXPECT_EQ(Item(items, "bg").fillAmount, 1.0f);
  EXPECT_EQ(Item(items, "bg").rect, (Rect{0, 0, 540, 960}));
  EXPECT_EQ(Item(items, "label").kind, WidgetKind::Text);
  EXPECT_EQ(Item(items, "label").text, "12.3K");
  // The button's state tints its own graphic, not the label on it.
  EXPECT_EQ(Item(items, "btn").color, button->disabledColor);
  EXPECT_EQ(Item(items, "btnLabel").color, glm::vec4(1, 1, 1, 1));
}

TEST(WidgetDrawList, ScrollItemsAreCutToTheViewportAndHiddenOnesLeftOut) {
  UiFixture ui({540, 960});
  UiFixture::ScrollList list = ui.AddScrollList(6);
  // The range is 6 * 200 - 600 = 600, so the content moves 100 left. Items 4 and 5 then start at
  // 700 and 900, past the 600 wide window.
  list.view->SetNormalizedPosition({100.0f / 600.0f, 0});  // items 0 and 3 half shown
  std::vector<WidgetDrawItem> items = CollectWidgetDrawList(*ui.canvas);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"item0", "item1", "item2", "item3"}));
  for (const WidgetDrawItem& item : items) {
    EXPECT_TRUE(item.clipped);
    EXPECT_EQ(item.clip, (Rect{120, 430, 300, 100}));
  }
  // The rect itself is not cut, only the clip is: 120 - 100 * 0.5 = 70, left of the clip's edge.
  EXPECT_NEAR(Item(items, "item0").rect.x, 70.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
