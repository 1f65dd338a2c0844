// The character model of one skin, placed under the runner.
//
// Holds the model's animator (integer parameter "Movement" = a CharacterState), the basket node
// on its back where carried bricks are stacked (BasketWidth columns by BasketHeight rows per
// layer), and its renderers, whose colours it flashes red while the runner is hurt and restores
// afterwards. Each renderer keeps its own colour (MeshRenderer::materialColor), so one model's
// flash changes nothing else. The colours restored are the ones the renderers had when the
// model started, whatever happened in between.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "player/character_state.h"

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
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<Character>& f);

  // Set in each model template.
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> Basket;  // carried bricks are stacked under this node
  int BasketWidth = 3;                     // columns of the stack, at least 1
  int BasketHeight = 2;                    // rows per layer of the stack, at least 1
  std::vector<engine::Ref<engine::MeshRenderer>> bodyRenders;         // rigid parts
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinRenders;  // animated parts

  // Captures the colour of every listed renderer.
  void Start() override;
  // Writes `state` into the animator's "Movement".
  void ShowAnimator(CharacterState state);
  // Every listed renderer turns pure red.
  void Hurt();
  // Every listed renderer gets back the colour captured at start.
  void Recovery();

 private:
  std::vector<glm::vec4> _bodyColors;
  std::vector<glm::vec4> _skinColors;
};

}  // namespace brick
