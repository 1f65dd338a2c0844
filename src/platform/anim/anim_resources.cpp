// Animator controllers by resource path ("Anim/Chest" is assets/Anim/Chest.json), and what
// templates may set on an animator.
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/resources/field_set.h"

namespace engine {

std::shared_ptr<const AnimatorController> AssetLoader<AnimatorController>::Load(
    const nlohmann::json& data, ErrorReporter& errors) {
  std::string error;
  std::shared_ptr<AnimatorController> controller = AnimatorController::FromJson(data, error);
  if (!controller) errors.Error(error);
  return controller;
}

void Animator::Describe(FieldSet<Animator>& f) {
  f.Property("controller", &Animator::SetController);
}

}  // namespace engine
