// The screens' text atlas, in-process on SDL's offscreen video driver with a real GL context:
// it starts small and doubles as strings fill it, and regions handed out before it grew are
// stale (the generation changes) and come back placed again. Built into brick_window_tests
// only (the file is empty in brick_tests, which knows no SDL).
#if BRICK_HAVE_APP

#include "app/text_rasterizer.h"
#include "app/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace brick::app {
namespace {

TEST(TextAtlasTest, StartsSmallAndDoublesAsStringsFillIt) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto window = AppWindow::Open({.width = 64, .height = 64, .hidden = true, .vsync = false});
  if (!window) GTEST_SKIP() << "no GL context on SDL's offscreen driver here";
  TextRasterizer text;
  ASSERT_TRUE(text.ok());
  TextStyle style;
  style.pointSize = 48;
  const TextImage* first = text.Get("first words", style);
  ASSERT_TRUE(first && first->inAtlas);
  EXPECT_EQ(text.atlas().size(), glm::ivec2(512, 512));

  // Distinct strings until the atlas has doubled twice; each size is seen on the way.
  std::vector<glm::ivec2> sizes{text.atlas().size()};
  for (int i = 0; i < 4000 && text.atlas().size().x < 2048; ++i) {
    const TextImage* image = text.Get("line " + std::to_string(i) + " of many", style);
    ASSERT_TRUE(image && image->inAtlas) << i;
    if (text.atlas().size() != sizes.back()) sizes.push_back(text.atlas().size());
  }
  EXPECT_EQ(sizes, (std::vector<glm::ivec2>{{512, 512}, {1024, 1024}, {2048, 2048}}));
  EXPECT_EQ(text.atlasGeneration(), 2u);

  // The first string's region went with the smaller atlas: asked again, it is placed anew.
  const TextImage* again = text.Get("first words", style);
  ASSERT_TRUE(again && again->inAtlas);
}

}  // namespace
}  // namespace brick::app

#endif  // BRICK_HAVE_APP
