// A brick dispenser. Touched by the runner it opens once: after 0.2 s it slides
// pileCount × pileDistance along its own forward axis at starVelocity, dropping a copy of
// blockPile into the level after every pileDistance, each in the brick style in use at the
// drop. The drops are a sequence owned by the dispenser, so none lands in a later level.
#pragma once

#include "platform/resources/resources.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec3.hpp>

namespace engine {
class Animator;
}

namespace brick {

class Star : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<Star>& f);

  int pileCount = 3;                       // piles dropped, at least 1
  float pileDistance = 2.0f;               // world units slid between two drops, above 0
  float starVelocity = 4.0f;               // sliding speed, world units per second, above 0
  engine::TemplateRef blockPile;           // one pile of loose bricks tagged "Block"
  engine::Ref<engine::Animator> animator;  // integer parameter "State": 1 open, 2 stopped

  void Start() override;
  // Opens on the runner's entry into the dispenser's trigger box.
  void OnTriggerEnter(engine::Collider& other) override;
  // Starts the slide and the drops.
  void Open();
  // The slide step.
  void Update() override;

  bool isSliding() const { return _startOpen; }

 private:
  void DropPile();

  bool _startOpen = false;
  glm::vec3 _moveFromPos{0.0f};
  glm::vec3 _moveToPos{0.0f};
  float _moveTime = 0.0f;
  float _moveTimeRate = 0.0f;
};

}  // namespace brick
