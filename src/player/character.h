// The character model of one skin, placed under the runner.
//
// Holds the model's animator (integer parameter "Movement" = a CharacterState), the basket node
// on its back where carried bricks are stacked (BasketWidth columns by BasketHeight rows per
// layer), and its renderers, whose colours it flashes red while the runner is hurt and restores
// afterwards. Each renderer keeps its own colour, so one model's flash changes nothing else.
#pragma once

#include "player/character_state.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class Animator;
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace engine

namespace brick {

class Character : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> Basket;
  int BasketWidth = 3;
  int BasketHeight = 2;
  std::vector<engine::Ref<engine::MeshRenderer>> bodyRenders;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinRenders;

  void Start() override;
  void ShowAnimator(CharacterState state);
  void Hurt();
  void Recovery();

 private:
  std::vector<glm::vec4> _bodyColors;
  std::vector<glm::vec4> _skinColors;
};

}  // namespace brick
