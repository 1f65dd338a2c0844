#include "platform/widgets/canvas.h"

#include "platform/widgets/ui_fixture.h"

#include <gtest/gtest.h>

#include <iterator>

namespace engine {
namespace {

using testing::UiFixture;

TEST(Canvas, ScaleModesMapTheReferenceSizeOntoTheScreen) {
  struct Case {
    glm::ivec2 screen;
    CanvasScaleMode mode;
    float scale;
    glm::vec2 size;  // reference pixels
  };
  const Case cases[] = {
      {{1080, 1920}, CanvasScaleMode::Fit, 1.0f, {1080, 1920}},
      {{540, 960}, CanvasScaleMode::Fit, 0.5f, {1080, 1920}},
      // A tall phone: the width limits, the extra height goes to stretched rects.
      {{1080, 2400}, CanvasScaleMode::Fit, 1.0f, {1080, 2400}},
      // A landscape window: the height limits, the canvas widens.
      {{1920, 1080}, CanvasScaleMode::Fit, 0.5625f, {3413.3333f, 1920}},
      {{1920, 1080}, CanvasScaleMode::MatchWidth, 1920.0f / 1080.0f, {1080, 607.5f}},
      {{1920, 1080}, CanvasScaleMode::MatchHeight, 0.5625f, {3413.3333f, 1920}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    UiFixture ui(c.screen);
    ui.canvas->scaleMode = c.mode;
    ui.canvas->ForceLayout();
    EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), c.scale);
    EXPECT_NEAR(ui.canvas->size().x, c.size.x, 1e-2f);
    EXPECT_NEAR(ui.canvas->size().y, c.size.y, 1e-2f);
    // Whatever the mode, the canvas rect covers the screen exactly.
    Rect screenRect = ui.canvas->rectTransform()->WorldRect();
    EXPECT_NEAR(screenRect.x, 0.0f, 1e-2f);
    EXPECT_NEAR(screenRect.y, 0.0f, 1e-2f);
    EXPECT_NEAR(screenRect.width, float(c.screen.x), 1e-2f);
    EXPECT_NEAR(screenRect.height, float(c.screen.y), 1e-2f);
  }
}

TEST(Canvas, AScreenWithNoAreaKeepsTheLastLayout) {
  UiFixture ui({540, 960});
  ui.scene.SetScreenSize({0, 0});
  ui.Step();
  EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(ui.canvas->size(), glm::vec2(1080, 1920));
}

}  // namespace
}  // namespace engine
