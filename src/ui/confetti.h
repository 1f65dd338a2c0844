// Confetti over a screen: bright scraps that fall from above the top edge across the rect of
// the object it sits on, fluttering (their width swings as if they turned), for `seconds`.
//
// Drawn where the object sits in its screen, so a confetti object placed after a panel falls in
// front of it. The scraps are laid out by their number alone, not drawn from the scene's random
// source: the same every time, and the game's own draws are left as they are. Play() again
// starts a new fall; the scraps are children of this object and go with it.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class RectTransform;
}

namespace brick {

class Confetti : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<Confetti>& f);

  int pieces = 48;           // scraps per fall
  float seconds = 2.6f;      // how long a fall lasts
  float fallSpeed = 620.0f;  // reference pixels per second, the slowest scrap's
  std::vector<glm::vec4> colors{{1.0f, 0.3f, 0.35f, 1.0f},
                                {1.0f, 0.8f, 0.16f, 1.0f},
                                {0.3f, 0.85f, 1.0f, 1.0f},
                                {0.45f, 0.95f, 0.4f, 1.0f},
                                {0.85f, 0.5f, 1.0f, 1.0f}};

  // Starts a fall, replacing one still falling.
  void Play();
  void Update() override;

  // Scraps falling now.
  size_t falling() const { return _scraps.size(); }

 private:
  struct Scrap {
    engine::Ref<engine::RectTransform> rect;
    float x = 0.0f, y = 0.0f, speed = 0.0f, phase = 0.0f;
  };
  void Clear();

  std::vector<Scrap> _scraps;
  float _age = 0.0f;
};

}  // namespace brick
