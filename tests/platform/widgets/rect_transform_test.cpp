#include "platform/widgets/rect_transform.h"

#include "platform/log/log.h"
#include "platform/widgets/ui_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

using testing::Centered;
using testing::RectSpec;
using testing::UiFixture;

void ExpectRectNear(const Rect& actual, const Rect& expected, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// A small screen tree with every kind of anchoring, laid out at two screens: a half-size phone
// (scale 0.5, reference area 1080 x 1920) and a wider one (scale 1, reference area 1440 x 1920).
TEST(RectTransform, AnchorsAndPivotsGiveTheExpectedScreenRectsAtTwoScreenSizes) {
  UiFixture ui({540, 960});
  GameObject& root = ui.canvasObject();
  RectTransform* centred = ui.Add(root, "centred", Centered({0, 0}, {200, 100}));
  RectTransform* corner = ui.Add(root, "corner", {{1, 1}, {1, 1}, {1, 1}, {300, 120}, {-20, -40}});
  RectTransform* panel = ui.Add(root, "panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -200}, {0, 0}});
  RectTransform* bar = ui.Add(root, "bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 30}});
  RectTransform* badge =
      ui.Add(panel->gameObject(), "badge", {{0, 1}, {0, 1}, {0, 1}, {100, 100}, {10, -10}});
  RectTransform* strip =
      ui.Add(panel->gameObject(), "strip", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {60, -20}, {0, 0}});

  struct Expected {
    RectTransform* rect;
    Rect small;  // 540 x 960
    Rect wide;   // 1440 x 1920
  };
  const Expected cases[] = {
      {centred, {220, 455, 100, 50}, {620, 910, 200, 100}},
      {corner, {380, 880, 150, 60}, {1120, 1760, 300, 120}},
      {panel, {20, 50, 500, 860}, {40, 100, 1360, 1720}},
      {bar, {0, 15, 540, 75}, {0, 30, 1440, 150}},
      {badge, {25, 855, 50, 50}, {50, 1710, 100, 100}},
      {strip, {255, 55, 30, 850}, {690, 110, 60, 1700}},
  };
  for (const Expected& c : cases)
    ExpectRectNear(c.rect->WorldRect(), c.small, c.rect->gameObject().name().c_str());

  ui.scene.SetScreenSize({1440, 1920});
  ui.Step();  // the canvas notices the new screen in the frame's pointer pass
  for (const Expected& c : cases)
    ExpectRectNear(c.rect->WorldRect(), c.wide, c.rect->gameObject().name().c_str());
  // The object's world position is its pivot on the screen.
  EXPECT_NEAR(corner->transform().position().x, 1420.0f, 1e-3f);
  EXPECT_NEAR(corner->transform().position().y, 1880.0f, 1e-3f);
}

TEST(RectTransform, SettersLayOutTheRectsBelowAtOnce) {
  UiFixture ui;
  RectTransform* panel = ui.Add(ui.canvasObject(), "panel", Centered({0, 0}, {400, 400}));
  RectTransform* badge =
      ui.Add(panel->gameObject(), "badge", {{1, 1}, {1, 1}, {1, 1}, {50, 50}, {0, 0}});
  panel->SetSizeDelta({600, 400});
  EXPECT_NEAR(badge->transform().position().x, 540.0f + 300.0f, 1e-3f);
  panel->SetPivot({0, 0});  // the panel now grows up and right from the screen centre
  EXPECT_NEAR(badge->transform().position().x, 540.0f + 600.0f, 1e-3f);
  EXPECT_NEAR(badge->transform().position().y, 960.0f + 400.0f, 1e-3f);
}

TEST(RectTransform, StretchedSetSizeKeepsTheRequestedSize) {
  UiFixture ui;
  RectTransform* bar =
      ui.Add(ui.canvasObject(), "bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 0}});
  bar->SetSize({500, 100});
  EXPECT_EQ(bar->sizeDelta(), glm::vec2(500 - 1080, 100));
  EXPECT_EQ(bar->size(), glm::vec2(500, 100));
}

// Templates fill a tree inside an instantiation batch; Awake then lays it out, so the code that
// placed the copy can read world positions at once.
TEST(RectTransform, AnInstantiatedTreeIsLaidOutWhenItsBatchEnds) {
  UiFixture ui;
  ui.scene.BeginInstantiate();
  GameObject* screen = ui.scene.CreateObject("screen", &ui.canvasObject());
  auto* screenRect = screen->AddComponent<RectTransform>();
  GameObject* icon = ui.scene.CreateObject("icon", screen);
  auto* iconRect = icon->AddComponent<RectTransform>();
  iconRect->SetAnchors({0, 1}, {0, 1});
  iconRect->SetAnchoredPosition({100, -100});
  screenRect->SetAnchors({0, 0}, {1, 1});
  screenRect->SetSizeDelta({0, 0});
  ui.scene.EndInstantiate();
  EXPECT_EQ(icon->transform().position(), glm::vec3(100, 1820, 0));
}

// A coin placed at a screen point and flown by a tween moves through its Transform; layout keeps
// that place and reads it back as the anchored position.
TEST(RectTransform, LayoutKeepsAMoveMadeThroughTheTransform) {
  UiFixture ui({540, 960});
  RectTransform* coin = ui.Add(ui.canvasObject(), "coin", Centered({0, 0}, {64, 64}));
  coin->transform().SetPosition({100, 200, 0});
  ui.Step();
  EXPECT_NEAR(coin->transform().position().x, 100.0f, 1e-3f);
  EXPECT_NEAR(coin->transform().position().y, 200.0f, 1e-3f);
  // (100, 200) is (-170, -280) screen pixels from the centre, at half scale.
  EXPECT_NEAR(coin->anchoredPosition().x, -340.0f, 1e-3f);
  EXPECT_NEAR(coin->anchoredPosition().y, -560.0f, 1e-3f);

  ui.scene.SetScreenSize({1080, 1920});
  ui.Step();  // still anchored to the centre, now at scale 1
  EXPECT_NEAR(coin->transform().position().x, 200.0f, 1e-3f);
  EXPECT_NEAR(coin->transform().position().y, 400.0f, 1e-3f);

  coin->SetAnchoredPosition({0, 0});
  EXPECT_EQ(coin->transform().position(), glm::vec3(540, 960, 0));
}

TEST(RectTransform, WorldCenterAndWorldToLocalAgreeForAnOffCentrePivot) {
  UiFixture ui({540, 960});
  // Pivot at the top-left corner, placed at the screen centre.
  RectTransform* item =
      ui.Add(ui.canvasObject(), "item", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {200, 100}, {0, 0}});
  EXPECT_EQ(item->rect(), (Rect{0, -100, 200, 100}));
  glm::vec3 centre = item->WorldCenter();
  EXPECT_NEAR(centre.x, 270.0f + 50.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.0f - 25.0f, 1e-3f);

  glm::vec3 local = item->transform().InverseTransformPoint(centre);
  EXPECT_NEAR(local.x, 100.0f, 1e-3f);
  EXPECT_NEAR(local.y, -50.0f, 1e-3f);
  glm::vec3 bottomLeft =
      item->transform().InverseTransformPoint(item->GetWorldCorners()[RectTransform::kBottomLeft]);
  EXPECT_NEAR(bottomLeft.x, 0.0f, 1e-3f);
  EXPECT_NEAR(bottomLeft.y, -100.0f, 1e-3f);

  EXPECT_TRUE(item->ContainsScreenPoint({270.5f, 479.5f}));
  EXPECT_FALSE(item->ContainsScreenPoint({269.5f, 479.5f}));  // left of the pivot
  EXPECT_FALSE(item->ContainsScreenPoint({300.0f, 481.0f}));  // above it
}

TEST(RectTransform, NonFiniteValuesAreRefusedAndLogged) {
  UiFixture ui;
  RectTransform* rect = ui.Add(ui.canvasObject(), "rect", Centered({10, 20}, {100, 100}));
  ScopedLogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  rect->SetAnchoredPosition({nan, 0});
  rect->SetSizeDelta({0, std::numeric_limits<float>::infinity()});
  rect->SetPivot({nan, nan});
  EXPECT_EQ(log->Count(LogLevel::Error), 3u);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(10, 20));
  EXPECT_EQ(rect->sizeDelta(), glm::vec2(100, 100));
  EXPECT_EQ(rect->transform().position(), glm::vec3(550, 980, 0));
}

}  // namespace
}  // namespace engine
