/*
 * Drives two kinds of world text. FloatingLabel ages, rises and fades in Update and only turns in
 * LateUpdate, while CarryCountLabel does everything in LateUpdate because its position depends on
 * the camera's rotation.
 */
#include "game/floating_label.h"

#include "game/runner.h"

#include "platform/render/camera.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/field_set.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace brick {

void FaceMainCamera(engine::Transform& t) {
  if (engine::Camera* camera = engine::Camera::Main(t.gameObject().scene()))
    t.SetRotation(camera->transform().rotation());
}

void FloatingLabel::Show(std::string text) {
  if (auto* label = gameObject().GetComponent<engine::TextLabel3D>())
    label->SetText(std::move(text));
}

void FloatingLabel::Update() {
  float dt = scene().time().deltaTime();
  _age += dt;
  // The floor of a millisecond keeps the division in the fade valid when a template sets a
  // lifetime of 0 or less.
  float life = std::max(lifetime, 1e-3f);
  if (_age >= life) {
    scene().Destroy(&gameObject());
    return;
  }
  engine::Transform& t = transform();
  t.SetPosition(t.position() + glm::vec3(0.0f, rise * dt, 0.0f));
  if (auto* label = gameObject().GetComponent<engine::TextLabel3D>()) {
    glm::vec4 c = label->color();
    // Alpha is held at 1 for two thirds of the life, then falls evenly: with a life of 0.9, age
    // 0.6 gives 1 and age 0.75 gives 0.5.
    c.w = std::clamp(3.0f * (1.0f - _age / life), 0.0f, 1.0f);
    label->SetColor(c);
  }
}

void FloatingLabel::LateUpdate() {
  FaceMainCamera(transform());
}

void CarryCountLabel::Follow(Runner* player) {
  _player = player;
}

void CarryCountLabel::LateUpdate() {
  auto* label = gameObject().GetComponent<engine::TextLabel3D>();
  Runner* player = _player.get();
  if (!label) return;
  if (!player) {
    // Emptied so that the last count doesn't linger once the runner is gone.
    label->SetText("");
    return;
  }
  label->SetText(player->blockCount > 0 ? std::to_string(player->blockCount) : "");
  engine::Transform& t = transform();
  // Turning comes first, since the offset is rotated by the label's new rotation: x = 0.9 then
  // lies to the right on screen whichever way the camera looks.
  FaceMainCamera(t);
  glm::vec3 side = t.rotation() * offset;
  t.SetPosition(player->transform().position() + side);
}

void FloatingLabel::Describe(engine::FieldSet<FloatingLabel>& f) {
  f.Field("rise", &FloatingLabel::rise);
  f.Field("lifetime", &FloatingLabel::lifetime);
}

void CarryCountLabel::Describe(engine::FieldSet<CarryCountLabel>& f) {
  f.Field("offset", &CarryCountLabel::offset);
}

}  // namespace brick
