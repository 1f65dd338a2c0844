#include "app/frame/shelf_packer.h"

#include <gtest/gtest.h>

#include <vector>

namespace brick::app {
namespace {

struct Placed {
  glm::ivec2 at;
  glm::ivec2 size;
};

bool Overlap(const Placed& a, const Placed& b) {
  return a.at.x < b.at.x + b.size.x && b.at.x < a.at.x + a.size.x && a.at.y < b.at.y + b.size.y &&
         b.at.y < a.at.y + a.size.y;
}

// Store icons, text of many lengths and heights, in an area that fills up: every place is
// inside, aligned, apart from every other, and the first refusal comes only once the area is
// nearly used.
TEST(ShelfPacker, PlacesApartAlignedAndInsideUntilFull) {
  const glm::ivec2 area{256, 256};
  const int alignment = 4;
  ShelfPacker packer(area, alignment);
  std::vector<Placed> placed;
  int used = 0;
  for (int i = 0;; ++i) {
    glm::ivec2 size{7 + (i * 37) % 90, 9 + (i * 13) % 40};
    auto at = packer.Place(size);
    if (!at) break;
    Placed p{*at, {(size.x + 3) / 4 * 4, (size.y + 3) / 4 * 4}};
    EXPECT_EQ(p.at.x % alignment, 0);
    EXPECT_EQ(p.at.y % alignment, 0);
    EXPECT_GE(p.at.x, 0);
    EXPECT_GE(p.at.y, 0);
    EXPECT_LE(p.at.x + p.size.x, area.x);
    EXPECT_LE(p.at.y + p.size.y, area.y);
    for (const Placed& other : placed) EXPECT_FALSE(Overlap(p, other)) << "place " << i;
    placed.push_back(p);
    used += p.size.x * p.size.y;
  }
  EXPECT_GT(placed.size(), 10u);
  EXPECT_GT(used, area.x * area.y / 2);
}

TEST(ShelfPacker, RefusesWhatCannotFitAndStartsOverWhenCleared) {
  ShelfPacker packer({64, 32});
  EXPECT_FALSE(packer.Place({65, 1}));
  EXPECT_FALSE(packer.Place({1, 33}));
  EXPECT_FALSE(packer.Place({0, 5}));
  ASSERT_TRUE(packer.Place({64, 32}));
  EXPECT_FALSE(packer.Place({1, 1}));
  packer.Clear();
  auto again = packer.Place({10, 10});
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, glm::ivec2(0, 0));
}

// A short rectangle goes on an earlier shelf with room rather than opening a new one.
TEST(ShelfPacker, FillsEarlierShelvesFirst) {
  ShelfPacker packer({100, 100});
  ASSERT_EQ(packer.Place({40, 30}), glm::ivec2(0, 0));
  ASSERT_EQ(packer.Place({70, 20}), glm::ivec2(0, 30));  // too wide for the first shelf
  EXPECT_EQ(packer.Place({50, 10}), glm::ivec2(40, 0));
  EXPECT_EQ(packer.Place({30, 20}), glm::ivec2(70, 30));
}

}  // namespace
}  // namespace brick::app
