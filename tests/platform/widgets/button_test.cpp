/*
 * Checks when Button::Click runs its listeners: the button must be interactable, enabled and on an
 * active object, and a listener added during a click waits for the next one.
 */
#include "platform/widgets/button.h"

#include "platform/widgets/ui_fixture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::Centered;
using testing::UiFixture;

TEST(Button, ClickRunsListenersOnlyOnAnInteractableActiveButton) {
  UiFixture ui;
  int clicks = 0;
  Button* button = ui.AddButton(ui.canvasObject(), "b", Centered({0, 0}, {100, 100}), &clicks);
  struct Case {
    bool interactable;
    bool enabled;
    bool active;
    int clicks;
  };
  // After the first row, each row switches off a single condition, so a failure points at the
  // check that was lost.
  const Case cases[] = {{true, true, true, 1},
                        {false, true, true, 0},
                        {true, false, true, 0},
                        {true, true, false, 0}};
  for (const Case& c : cases) {
    clicks = 0;
    button->interactable = c.interactable;
    button->SetEnabled(c.enabled);
    button->gameObject().SetActive(c.active);
    button->Click();
    EXPECT_EQ(clicks, c.clicks) << c.interactable << c.enabled << c.active;
  }
}

TEST(Button, AListenerAddedDuringAClickRunsFromTheNextClick) {
  UiFixture ui;
  int clicks = 0;
  int late = 0;
  Button* button = ui.AddButton(ui.canvasObject(), "b", Centered({0, 0}, {100, 100}), &clicks);
  button->AddListener([&] {
    // The counting listener was added first, so clicks is already 1 here on the first click. On
    // the second it is 2, nothing more is added, and late ends at 1.
    if (clicks == 1) button->AddListener([&] { ++late; });
  });
  button->Click();
  EXPECT_EQ(late, 0);
  button->Click();
  EXPECT_EQ(late, 1);
}

}  // namespace
}  // namespace engine
