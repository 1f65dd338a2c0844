// The component at the root of every level template: the finish tower's height and the course.
//
// Plain data, no behaviour. The level build reads it once the level copy is placed; a template
// without it, with fewer than two course points, a missing point or no finish layer is broken and
// the build falls back to template 0.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <vector>

namespace brick {

class LevelConfig : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<LevelConfig>& f);

  // Number of layers in the finish tower, at least 1.
  int endFlower = 1;
  // Course points in running order, at least 2: point 0 is the start, the last one is where the
  // finish tower begins. Nodes of the level copy, held by handle.
  std::vector<engine::Ref<engine::GameObject>> paths;
};

}  // namespace brick
