/*
 * Drives the look of a character model: it forwards the run state to the animator and flashes the
 * renderers red. Start records the colours, Hurt overwrites them and Recovery writes the recorded
 * ones back, matching renderer and colour by list position.
 */
#include "player/character.h"

#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/field_set.h"

#include <algorithm>

namespace brick {

namespace {

constexpr glm::vec4 kHurtColor{1.0f, 0.0f, 0.0f, 1.0f};

// A template because rigid and skinned renderers are separate types that offer the same colour
// calls.
template <class R>
std::vector<glm::vec4> CaptureColors(const std::vector<engine::Ref<R>>& renders) {
  std::vector<glm::vec4> colors;
  colors.reserve(renders.size());
  // An empty reference still adds an entry, white, so that colour i keeps belonging to renderer i.
  for (const auto& r : renders) colors.push_back(r ? r->materialColor() : glm::vec4(1.0f));
  return colors;
}

template <class R>
void Paint(const std::vector<engine::Ref<R>>& renders, const glm::vec4& color) {
  for (const auto& r : renders)
    if (r) r->SetMaterialColor(color);
}

template <class R>
void Restore(const std::vector<engine::Ref<R>>& renders, const std::vector<glm::vec4>& colors) {
  // A renderer listed after the capture has no colour of its own to go back to.
  size_t n = std::min(renders.size(), colors.size());
  for (size_t i = 0; i < n; ++i)
    if (renders[i]) renders[i]->SetMaterialColor(colors[i]);
}

}  // namespace

void Character::Start() {
  // Has to run before the first Hurt, or red would be recorded as the colour to restore.
  _bodyColors = CaptureColors(bodyRenders);
  _skinColors = CaptureColors(skinRenders);
}

void Character::ShowAnimator(CharacterState state) {
  // A model without an animator ignores the state.
  if (engine::Animator* a = animator.get()) a->SetInteger("Movement", static_cast<int>(state));
}

void Character::Hurt() {
  Paint(bodyRenders, kHurtColor);
  Paint(skinRenders, kHurtColor);
}

void Character::Recovery() {
  Restore(bodyRenders, _bodyColors);
  Restore(skinRenders, _skinColors);
}

void Character::Describe(engine::FieldSet<Character>& f) {
  f.Field("animator", &Character::animator);
  f.Field("Basket", &Character::Basket);
  f.Field("BasketWidth", &Character::BasketWidth);
  f.Field("BasketHeight", &Character::BasketHeight);
  f.Field("bodyRenders", &Character::bodyRenders);
  f.Field("skinRenders", &Character::skinRenders);
}

}  // namespace brick
