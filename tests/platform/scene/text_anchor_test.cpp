/*
 * Looks up nine anchor names in the enum name table and checks the row and column of the value
 * each one yields, then checks that values outside the nine fall back to row 1 and column 1.
 */
#include "platform/scene/text_anchor.h"

#include "platform/resources/enum_names.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TextAnchor, EachNameHasItsRowAndColumn) {
  // Registration comes first because the lookups and the list below read the names it registers.
  RegisterTextAnchorNames();
  struct Case {
    const char* name;
    int row, column;
  };
  const Case cases[] = {
      {"UpperLeft", 0, 0},  {"UpperCenter", 0, 1},  {"UpperRight", 0, 2},
      {"MiddleLeft", 1, 0}, {"MiddleCenter", 1, 1}, {"MiddleRight", 1, 2},
      {"LowerLeft", 2, 0},  {"LowerCenter", 2, 1},  {"LowerRight", 2, 2},
  };
  for (const Case& c : cases) {
    const TextAnchor* anchor = EnumNames<TextAnchor>::Find(c.name);
    // Stops the test on a missing name, since the next lines dereference the pointer.
    ASSERT_NE(anchor, nullptr) << c.name;
    EXPECT_EQ(AnchorRow(*anchor), c.row) << c.name;
    EXPECT_EQ(AnchorColumn(*anchor), c.column) << c.name;
  }
  // The one list that labels and widgets alike name.
  EXPECT_EQ(EnumNames<TextAnchor>::List(),
            "UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, "
            "LowerLeft, LowerCenter, LowerRight");
}

TEST(TextAnchor, AValueOutsideTheNineCountsAsMiddleCenter) {
  for (int value : {-1, 9, 1000}) {
    auto anchor = static_cast<TextAnchor>(value);
    EXPECT_EQ(AnchorRow(anchor), 1) << value;
    EXPECT_EQ(AnchorColumn(anchor), 1) << value;
  }
}

}  // namespace
}  // namespace engine
