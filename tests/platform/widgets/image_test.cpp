/*
 * Checks the fill of an Image without any scene: how SetFillAmount limits its input, and which
 * part of a rect FilledRect leaves visible for each type, method and origin.
 */
#include "platform/widgets/image.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(Image, FillAmountIsClampedToZeroToOne) {
  Image image;
  const float cases[][2] = {{0.4f, 0.4f},
                            {-0.2f, 0.0f},
                            {1.7f, 1.0f},
                            {0.0f, 0.0f},
                            {std::numeric_limits<float>::infinity(), 1.0f},
                            {1.0f, 1.0f}};
  for (const auto& [set, read] : cases) {
    image.SetFillAmount(set);
    EXPECT_EQ(image.fillAmount(), read) << set;
  }
  // A progress of 0 / 0 is no number: the bar keeps what it showed.
  image.SetFillAmount(0.25f);
  // Capturing starts after the valid 0.25 is set, so the one error counted comes from the NaN
  // call.
  ScopedLogCapture log;
  image.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(image.fillAmount(), 0.25f);
  EXPECT_EQ(log->Count(LogLevel::Error), 1u);
}

TEST(Image, FilledRectGrowsFromItsOrigin) {
  const Rect full{10, 20, 200, 40};
  struct Case {
    ImageType type;
    FillMethod method;
    FillOrigin origin;
    Rect shown;
  };
  // With a fill of 0.25, a horizontal fill is 200 * 0.25 = 50 wide and a vertical one 40 * 0.25 =
  // 10 high. Filling from the right moves x to 10 + 200 - 50 = 160; from the top, y becomes 20 +
  // 40 - 10 = 50, as y points up. Radial and simple images keep the full rect.
  const Case cases[] = {
      {ImageType::Filled, FillMethod::Horizontal, FillOrigin::Left, {10, 20, 50, 40}},
      {ImageType::Filled, FillMethod::Horizontal, FillOrigin::Right, {160, 20, 50, 40}},
      {ImageType::Filled, FillMethod::Vertical, FillOrigin::Bottom, {10, 20, 200, 10}},
      {ImageType::Filled, FillMethod::Vertical, FillOrigin::Top, {10, 50, 200, 10}},
      {ImageType::Filled, FillMethod::Radial360, FillOrigin::Top, full},
      {ImageType::Simple, FillMethod::Horizontal, FillOrigin::Left, full},
  };
  Image image;
  image.SetFillAmount(0.25f);
  for (const Case& c : cases) {
    image.type = c.type;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    Rect shown = image.FilledRect(full);
    EXPECT_EQ(shown, c.shown) << int(c.type) << int(c.method) << int(c.origin);
  }
}

}  // namespace
}  // namespace engine
