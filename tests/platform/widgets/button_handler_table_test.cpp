/*
 * Checks how a table of named callbacks is attached to the buttons of a screen. Bind walks the
 * tree below a root, looks up each button's onClickHandler and makes a later click run the
 * matching callback. The fixture builds one button per outcome: found, found on a hidden panel, no
 * name, and a name the table lacks. A second test covers entries the table refuses.
 */
#include "platform/widgets/button_handler_table.h"

#include "platform/log/log.h"
#include "platform/widgets/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using testing::Centered;
using testing::UiFixture;

// A screen as a template builds it: buttons carry handler names, some on a hidden panel.
class ButtonHandlerTableTest : public ::testing::Test {
 protected:
  ButtonHandlerTableTest() {
    screen = ui.Add(ui.canvasObject(), "Screen", testing::Stretched());
    GameObject& bottom =
        ui.Add(screen->gameObject(), "Bottom", Centered({0, -800}, {1000, 200}))->gameObject();
    panel = &ui.Add(screen->gameObject(), "Panel", Centered({0, 0}, {800, 800}))->gameObject();
    store = Named(bottom, "StoreBtn", Centered({-300, 0}, {200, 150}), "OnStoreClick");
    setting = Named(*panel, "SettingBtn", Centered({0, 0}, {200, 150}), "OnSettingClick");
    wired = Named(bottom, "Wired", Centered({300, 0}, {200, 150}), "");
    broken = Named(*panel, "Broken", Centered({0, 200}, {200, 150}), "OnMissingClick");
    // Hidden only once its buttons exist, so Bind must search inactive objects too in order to
    // reach SettingBtn.
    panel->SetActive(false);
  }

  Button* Named(GameObject& parent, std::string name, const testing::RectSpec& spec,
                std::string handler) {
    auto* button =
        ui.Add<Image>(parent, std::move(name), spec)->gameObject().AddComponent<Button>();
    button->onClickHandler = std::move(handler);
    return button;
  }

  UiFixture ui;
  RectTransform* screen = nullptr;
  GameObject* panel = nullptr;
  Button* store = nullptr;
  Button* setting = nullptr;
  Button* wired = nullptr;
  Button* broken = nullptr;
};

TEST_F(ButtonHandlerTableTest, BindsEveryNamedButtonAndReportsNamesWithoutAHandler) {
  std::vector<std::string> calls;
  ButtonHandlerTable handlers{{"OnStoreClick", [&] { calls.push_back("store"); }},
                              {"OnSettingClick", [&] { calls.push_back("setting"); }}};
  ScopedLogCapture log;
  // Two of the four buttons match. Wired has an empty name and is passed over silently, so the
  // single error below belongs to Broken alone.
  EXPECT_EQ(handlers.Bind(screen->gameObject()), 2);
  ASSERT_EQ(log->Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log->Contains("Screen/Panel/Broken"));
  EXPECT_TRUE(log->Contains("OnMissingClick"));

  ui.Tap({240, 160});  // the store button, through the pointer
  // Click does nothing on an inactive button, so the panel must be shown before its buttons are
  // clicked.
  panel->SetActive(true);
  setting->Click();
  broken->Click();
  wired->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"store", "setting"}));
}

TEST(ButtonHandlerTable, RefusesDuplicateAndEmptyHandlers) {
  int first = 0;
  int second = 0;
  // Starts before the table is built because the constructor itself logs the duplicate name; the
  // null callback passed to Add gives the second error.
  ScopedLogCapture log;
  ButtonHandlerTable handlers{{"OnOkClick", [&] { ++first; }}, {"OnOkClick", [&] { ++second; }}};
  handlers.Add("OnAdClick", nullptr);
  EXPECT_EQ(log->Count(LogLevel::Error), 2u);
  EXPECT_TRUE(handlers.Has("OnOkClick"));
  EXPECT_FALSE(handlers.Has("OnAdClick"));

  UiFixture ui;
  auto* ok = ui.Add<Image>(ui.canvasObject(), "Ok", Centered({0, 0}, {100, 100}))
                 ->gameObject()
                 .AddComponent<Button>();
  ok->onClickHandler = "OnOkClick";
  handlers.Bind(ui.canvasObject());
  ok->Click();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace engine
