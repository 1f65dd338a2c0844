// Text floating in the world over the run: a number that rises and fades where something
// happened ("-3" where bricks were shed), and the count of bricks the runner carries, kept
// beside it. Both turn to face the main camera late in each frame, after the camera has moved,
// and both read their object's TextLabel3D.
#pragma once

#include "game/runner.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class TextLabel3D;
class Transform;
}  // namespace engine

namespace brick {

// Turns `t` to the main camera's rotation, so that text on it reads square to the screen.
void FaceMainCamera(engine::Transform& t);

// Rises and fades, then destroys its object.
class FloatingLabel : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<FloatingLabel>& f);

  float rise = 1.6f;      // world units per second
  float lifetime = 0.9f;  // seconds, above 0; the last third fades out

  // Puts `text` on the label.
  void Show(std::string text);
  void Update() override;
  void LateUpdate() override;

 private:
  float _age = 0.0f;
};

// Shows how many bricks `player` carries, beside it; hidden while it carries none.
class CarryCountLabel : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<CarryCountLabel>& f);

  // Beside the runner in the camera's axes: right, up, toward the camera.
  glm::vec3 offset{0.9f, 1.2f, 0.0f};

  void Follow(Runner* player);
  void LateUpdate() override;
  // The runner followed; null once it is gone.
  Runner* player() const { return _player.get(); }

 private:
  engine::Ref<Runner> _player;
};

}  // namespace brick
