/*
 * Formats numbers for display; -0 compares equal to 0, so the test catches it and the assignment
 * drops its sign.
 */
#include "data/number_text.h"

#include "platform/text/float_chars.h"

namespace brick {

std::string NumberText(float v) {
  if (v == 0.0f) v = 0.0f;  // a player never sees "-0"
  char buf[32];
  auto res = engine::FloatToCharsGeneral(buf, buf + sizeof buf, v, 7);
  return std::string(buf, res.ptr);
}

std::string IntText(int v) {
  return std::to_string(v);
}

}  // namespace brick
