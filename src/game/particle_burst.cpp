/*
 * Spawns the pieces in Start and moves them in Update until the lifetime ends. Positions are
 * computed from the total age rather than added up frame by frame, so no velocity is stored. A
 * piece's index in the list picks its velocity, so the list must keep its order.
 */
#include "game/particle_burst.h"

#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/field_set.h"
#include "platform/resources/instantiate.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace brick {
namespace {

constexpr int kMaxPieces = 64;
constexpr float kGoldenAngle = 2.39996323f;  // radians: spreads pieces evenly round a circle

}  // namespace

glm::vec3 ParticleBurst::PieceVelocity(int i) const {
  int n = std::clamp(count, 1, kMaxPieces);
  // Elevation steps from level toward `upward` across the pieces; heading by the golden angle.
  float along = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
  // Defaults give piece 0 a rise of 0.6 × 0.525 = 0.315 and piece 9 a rise of 0.6 × 0.975 = 0.585.
  float rise = std::clamp(upward, 0.0f, 1.0f) * (0.5f + 0.5f * along);
  // Makes the direction unit length, so all pieces start at the same speed. The max keeps rounding
  // from passing a negative number to the root.
  float flat = std::sqrt(std::max(0.0f, 1.0f - rise * rise));
  float heading = kGoldenAngle * static_cast<float>(i);
  glm::vec3 direction{flat * std::cos(heading), rise, flat * std::sin(heading)};
  return direction * speed;
}

void ParticleBurst::Start() {
  if (!particle) {
    engine::log::Error("ParticleBurst on ", gameObject().name(), ": no particle template");
    scene().Destroy(&gameObject());
    return;
  }
  int n = std::clamp(count, 1, kMaxPieces);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* piece = engine::Instantiate(scene(), particle, &gameObject());
    if (!piece) break;  // logged by Instantiate
    piece->transform().SetLocalPosition(glm::vec3(0.0f));
    piece->transform().SetLocalScale(glm::vec3(size));
    std::vector<engine::MeshRenderer*> renderers;
    piece->GetComponentsInChildren(renderers);
    for (engine::MeshRenderer* r : renderers) r->SetMaterialColor(color);
    _pieces.emplace_back(piece);
  }
}

void ParticleBurst::Update() {
  _age += scene().time().deltaTime();
  // The floor keeps the division below from dividing by zero.
  float life = std::max(lifetime, 1e-3f);
  if (_age >= life) {
    scene().Destroy(&gameObject());
    return;
  }
  float left = 1.0f - _age / life;
  for (size_t i = 0; i < _pieces.size(); ++i) {
    engine::GameObject* piece = _pieces[i].get();
    // A piece that is already gone is skipped, not erased, so the others keep their indexes and
    // velocities.
    if (!piece) continue;
    glm::vec3 v = PieceVelocity(static_cast<int>(i));
    glm::vec3 at = v * _age;
    // With gravity 9, the drop after 0.2 seconds is 0.18 units.
    at.y -= 0.5f * gravity * _age * _age;
    piece->transform().SetLocalPosition(at);
    // Halfway through the default lifetime, a piece measures 0.15 × 0.5 = 0.075.
    piece->transform().SetLocalScale(glm::vec3(size * left));
  }
}

void ParticleBurst::Describe(engine::FieldSet<ParticleBurst>& f) {
  f.Field("particle", &ParticleBurst::particle);
  f.Field("count", &ParticleBurst::count);
  f.Field("speed", &ParticleBurst::speed);
  f.Field("upward", &ParticleBurst::upward);
  f.Field("gravity", &ParticleBurst::gravity);
  f.Field("lifetime", &ParticleBurst::lifetime);
  f.Field("size", &ParticleBurst::size);
  f.Field("color", &ParticleBurst::color);
}

}  // namespace brick
