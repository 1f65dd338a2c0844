#include "platform/widgets/button.h"

#include "platform/log/log.h"

namespace engine {

void Button::AddListener(std::function<void()> listener) {
  if (!listener) {
    log::Error("Button: an empty listener was not added");
    return;
  }
  listeners_.push_back(std::move(listener));
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // A listener may add listeners; run the ones present at the click.
  std::vector<std::function<void()>> listeners = listeners_;
  for (const auto& listener : listeners) listener();
}

glm::vec4 Button::tint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

}  // namespace engine
