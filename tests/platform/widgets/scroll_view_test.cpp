#include "platform/widgets/scroll_view.h"

#include "platform/log/log.h"
#include "platform/widgets/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

using testing::UiFixture;

// The lists sit at the centre of a 1080 x 1920 screen (scale 1): the viewport spans x 240..840,
// and a list of n items can scroll by 200 * n - 600.
constexpr glm::vec2 kListCentre{540, 960};

// Drags the pointer from `from` by `perFrame` for `frames` frames, then releases it.
void Fling(UiFixture& ui, glm::vec2 from, glm::vec2 perFrame, int frames) {
  ui.Pointer(true, from);
  for (int i = 1; i <= frames; ++i) ui.Pointer(true, from + perFrame * float(i));
  ui.Pointer(false, from + perFrame * float(frames));
}

TEST(ScrollView, NormalizedPositionRoundTripsClampsAndMovesTheContent) {
  UiFixture ui;
  UiFixture::ScrollList list = ui.AddScrollList(6);  // range 600
  struct Case {
    float set;
    float read;
    float contentX;
  };
  const Case cases[] = {{0.25f, 0.25f, -150}, {1, 1, -600},       {-0.5f, 0, 0},
                        {1.5f, 1, -600},      {0.6f, 0.6f, -360}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // The list has nothing to scroll vertically: y stays put whatever is asked.
    list.view->SetNormalizedPosition({c.set, 0.7f});
    EXPECT_NEAR(list.view->normalizedPosition().x, c.read, 1e-5f);
    EXPECT_EQ(list.view->normalizedPosition().y, 0.0f);
    EXPECT_NEAR(list.content->anchoredPosition().x, c.contentX, 1e-3f);
    EXPECT_EQ(list.content->anchoredPosition().y, 0.0f);
    EXPECT_NEAR(list.items[0]->transform().position().x, 240.0f + c.contentX, 1e-3f);
  }

  // Not a number: refused on the scrolling axis, ignored on the other, as a centring computes
  // 0 / 0 there.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ScopedLogCapture log;
  list.view->SetNormalizedPosition({0.5f, nan});
  EXPECT_EQ(log->Count(LogLevel::Error), 0u);
  EXPECT_FLOAT_EQ(list.view->normalizedPosition().x, 0.5f);
  list.view->SetNormalizedPosition({nan, 0});
  EXPECT_EQ(log->Count(LogLevel::Error), 1u);
  EXPECT_FLOAT_EQ(list.view->normalizedPosition().x, 0.5f);
}

TEST(ScrollView, TheContentFollowsTheDragAndStaysWithinItsEnds) {
  UiFixture ui;
  UiFixture::ScrollList list = ui.AddScrollList(6);
  list.view->inertia = false;
  ui.Pointer(true, kListCentre);
  ui.Pointer(true, kListCentre + glm::vec2(-30, 0));  // past the threshold: the drag starts here
  ui.Pointer(true, kListCentre + glm::vec2(-230, 80));
  EXPECT_FLOAT_EQ(list.content->anchoredPosition().x, -200.0f);
  EXPECT_EQ(list.content->anchoredPosition().y, 0.0f);  // a horizontal list
  ui.Pointer(true, kListCentre + glm::vec2(-2000, 0));
  EXPECT_FLOAT_EQ(list.content->anchoredPosition().x, -600.0f);
  EXPECT_FLOAT_EQ(list.view->normalizedPosition().x, 1.0f);
  ui.Pointer(true, kListCentre + glm::vec2(2000, 0));
  EXPECT_FLOAT_EQ(list.content->anchoredPosition().x, 0.0f);
  ui.Pointer(false, kListCentre + glm::vec2(2000, 0));
  EXPECT_EQ(list.view->velocity(), glm::vec2(0, 0));
}

TEST(ScrollView, TheWheelOverTheWindowScrollsItByNotchesWithinItsEnds) {
  UiFixture ui;
  UiFixture::ScrollList list = ui.AddScrollList(6);  // range 600
  auto turn = [&](float notches, glm::vec2 at) {
    ui.scene.input().SetPointer(false, at);
    ui.scene.input().AddWheel(notches);
    ui.Step();
  };
  struct Case {
    float notches;
    glm::vec2 at;
    float contentX;
  };
  const Case cases[] = {
      {-1, kListCentre, -ScrollView::kWheelStep},      // down: on to the later items
      {-2, kListCentre, -3 * ScrollView::kWheelStep},  // two notches in one frame
      {-5, kListCentre, -600},                         // no further than the end
      {1, kListCentre + glm::vec2(400, 0), -600},      // beside the window: nothing
      {2, kListCentre, -600 + 2 * ScrollView::kWheelStep},
      {9, kListCentre, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notches);
    turn(c.notches, c.at);
    EXPECT_FLOAT_EQ(list.content->anchoredPosition().x, c.contentX);
  }
  // The wheel is read once: a frame without turning moves nothing.
  ui.Step();
  EXPECT_FLOAT_EQ(list.content->anchoredPosition().x, 0.0f);
}

TEST(ScrollView, AFlingGlidesOnAndSlowsToRest) {
  UiFixture ui;
  UiFixture::ScrollList list = ui.AddScrollList(20);  // range 3400
  Fling(ui, kListCentre, {-40, 0}, 8);                // 2400 px/s
  float released = list.content->anchoredPosition().x;
  float speed = std::abs(list.view->velocity().x);
  EXPECT_GT(speed, 1500.0f);

  float last = released;
  int frames = 0;
  while (list.view->velocity().x != 0.0f && frames < 600) {
    ui.Step();
    ++frames;
    float x = list.content->anchoredPosition().x;
    // Moving the way it was flung, until the frame in which it comes to rest.
    if (list.view->velocity().x != 0.0f) {
      EXPECT_LT(x, last) << "frame " << frames;
    }
    EXPECT_LE(x, last);
    EXPECT_LT(std::abs(list.view->velocity().x), speed);
    speed = std::abs(list.view->velocity().x);
    last = x;
  }
  EXPECT_EQ(list.view->velocity().x, 0.0f);
  // The speed falls per second, not per frame: at 2400 px/s the glide runs about 1200 px on.
  EXPECT_GT(released - last, 800.0f);
  EXPECT_LT(released - last, 1500.0f);
  ui.Step();
  EXPECT_EQ(list.content->anchoredPosition().x, last);
}

TEST(ScrollView, AGlideStopsAtTheEnd) {
  UiFixture ui;
  UiFixture::ScrollList list = ui.AddScrollList(6);
  Fling(ui, kListCentre, {-60, 0}, 6);
  for (int i = 0; i < 120; ++i) ui.Step();
  EXPECT_FLOAT_EQ(list.view->normalizedPosition().x, 1.0f);
  EXPECT_EQ(list.view->velocity(), glm::vec2(0, 0));
}

TEST(ScrollView, APressOrCodeStopsAGlide) {
  UiFixture ui;
  UiFixture::ScrollList list = ui.AddScrollList(20);
  Fling(ui, kListCentre, {-40, 0}, 8);
  ui.Pointer(true, kListCentre);
  float held = list.content->anchoredPosition().x;
  ui.Pointer(true, kListCentre);
  EXPECT_EQ(list.content->anchoredPosition().x, held);
  ui.Pointer(false, kListCentre);

  Fling(ui, kListCentre, {-40, 0}, 8);
  list.view->SetNormalizedPosition({0.5f, 0});
  ui.Step();
  EXPECT_FLOAT_EQ(list.view->normalizedPosition().x, 0.5f);
}

}  // namespace
}  // namespace engine
