#include "platform/widgets/event_system.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/widget.h"

#include <glm/geometric.hpp>

namespace engine {
namespace {

// The first active, enabled T on `object` or an ancestor, stopping after `top`.
template <class T>
T* NearestUp(GameObject& object, const GameObject& top) {
  for (GameObject* o = &object; o; o = o->parent()) {
    for (T* t : o->GetComponents<T>())
      if (t->isActiveAndEnabled()) return t;
    if (o == &top) break;
  }
  return nullptr;
}

}  // namespace

void EventSystem::Awake() {
  if (!canvas()) log::Error("EventSystem on ", gameObject().name(), ": no Canvas on the object");
}

Canvas* EventSystem::canvas() const {
  return gameObject().GetComponent<Canvas>();
}

void EventSystem::Update() {
  Canvas* c = canvas();
  if (!c) return;
  c->ForceLayout();
  const Input& input = scene().input();
  glm::vec2 point = input.position();
  if (input.pressed()) Press(*c, point);
  if (!pointerDown_) return;
  if (input.held()) {
    Hold(*c, point);
  } else {
    Release(*c, point);  // released this frame, or went down and up since the last one
  }
}

bool EventSystem::IsPointerOverUI() {
  Canvas* c = canvas();
  return c && c->Raycast(scene().input().position()) != nullptr;
}

Button* EventSystem::ButtonAt(Canvas& canvas, glm::vec2 screenPoint) {
  Widget* hit = canvas.Raycast(screenPoint);
  return hit ? NearestUp<Button>(hit->gameObject(), canvas.gameObject()) : nullptr;
}

void EventSystem::Press(Canvas& canvas, glm::vec2 screenPoint) {
  Widget* hit = canvas.Raycast(screenPoint);
  Button* button = hit ? NearestUp<Button>(hit->gameObject(), canvas.gameObject()) : nullptr;
  ScrollView* scroll =
      hit ? NearestUp<ScrollView>(hit->gameObject(), canvas.gameObject()) : nullptr;
  if (button) button->pressed_ = true;
  if (scroll) scroll->StopMovement();
  pressedButton_.reset(button);
  pressedScroll_.reset(scroll);
  pressPoint_ = screenPoint;
  pointerDown_ = true;
  dragging_ = false;
}

void EventSystem::Hold(Canvas& canvas, glm::vec2 screenPoint) {
  ScrollView* scroll = pressedScroll_.get();
  float threshold = dragThreshold * canvas.scaleFactor();
  if (!dragging_ && scroll && glm::distance(screenPoint, pressPoint_) > threshold) {
    dragging_ = true;
    if (Button* button = pressedButton_.get()) button->pressed_ = false;
    pressedButton_.reset();
    scroll->BeginDrag(screenPoint);
  }
  if (dragging_) {
    if (scroll) scroll->Drag(screenPoint);
  } else if (Button* button = pressedButton_.get()) {
    button->pressed_ = ButtonAt(canvas, screenPoint) == button;
  }
}

void EventSystem::Release(Canvas& canvas, glm::vec2 screenPoint) {
  if (dragging_) {
    if (ScrollView* scroll = pressedScroll_.get()) scroll->EndDrag();
  } else if (Button* button = pressedButton_.get()) {
    button->pressed_ = false;
    if (ButtonAt(canvas, screenPoint) == button) button->Click();
  }
  pressedButton_.reset();
  pressedScroll_.reset();
  pointerDown_ = false;
  dragging_ = false;
}

}  // namespace engine
