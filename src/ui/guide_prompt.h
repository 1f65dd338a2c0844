// The first-run guide's note on a hazard piece: its kind and the short prompt shown the first
// time a hazard of that kind comes into view (see RunGuide). Data only; it does nothing itself.
#pragma once

#include "platform/scene/component.h"

#include <string>

namespace brick {

class GuidePrompt : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<GuidePrompt>& f);

  std::string lesson;  // the saved name of the lesson, one per hazard kind ("spikes", "saw")
  std::string text;    // what the prompt says; "\n" breaks a line
};

}  // namespace brick
