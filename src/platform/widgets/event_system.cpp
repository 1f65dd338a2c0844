#include "platform/widgets/event_system.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/widget.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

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

// tan(60 degrees): how far across a step along the arrow may reach.
constexpr float kSideSlope = 1.7320508f;

bool Focusable(const Button& button) {
  return button.interactable && button.isActiveAndEnabled();
}

// Every focusable button at or below `object`, in tree order.
void CollectFocusable(const GameObject& object, std::vector<Button*>& out) {
  if (!object.activeInHierarchy()) return;
  for (Button* b : object.GetComponents<Button>())
    if (Focusable(*b)) out.push_back(b);
  for (const auto& child : object.children()) CollectFocusable(*child, out);
}

glm::vec2 Center(const Button& button) {
  glm::vec3 c = button.transform().position();
  if (auto* rect = button.gameObject().GetComponent<RectTransform>()) c = rect->WorldCenter();
  return {c.x, c.y};
}

// Reading order: higher on the screen first, then further left. Centres less than a pixel apart
// in height count as one row.
bool ReadsBefore(const Button* a, const Button* b) {
  glm::vec2 ca = Center(*a), cb = Center(*b);
  if (std::abs(ca.y - cb.y) >= 1.0f) return ca.y > cb.y;
  return ca.x < cb.x;
}

glm::vec2 DirectionOf(NavigationKey key) {
  switch (key) {
    case NavigationKey::Up:
      return {0.0f, 1.0f};
    case NavigationKey::Down:
      return {0.0f, -1.0f};
    case NavigationKey::Left:
      return {-1.0f, 0.0f};
    default:
      return {1.0f, 0.0f};
  }
}

// The button of `order` nearest to `from` on the side `direction`, weighing a step across
// twice a step along; null when none lies that way: within 60 degrees of the direction, so
// that the right arrow on the last button of a row does not jump to a far corner.
Button* NearestToward(const std::vector<Button*>& order, const Button& from, glm::vec2 direction) {
  const glm::vec2 origin = Center(from);
  Button* best = nullptr;
  float bestScore = 0.0f;
  for (Button* b : order) {
    if (b == &from) continue;
    glm::vec2 offset = Center(*b) - origin;
    float along = glm::dot(offset, direction);
    if (along < 1.0f) continue;
    float across = std::abs(offset.x * direction.y - offset.y * direction.x);
    if (across > kSideSlope * along) continue;
    float score = along + 2.0f * across;
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  return best;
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
  Input& input = scene().input();
  CheckFocus();
  if (!input.navigation().empty() && TakesNavigation())
    for (NavigationKey key : input.navigation()) Navigate(key);
  glm::vec2 point = input.position();
  if (input.pressed()) {
    SetFocus(nullptr);
    Press(*c, point);
    if (pressedButton_ || pressedScroll_) input.ClaimPress();
  }
  if (!pointerDown_) return;
  if (input.pointerHeld()) {
    Hold(*c, point);
  } else {
    Release(*c, point);  // released this frame, or went down and up since the last one
  }
}

bool EventSystem::IsPointerOverUI() {
  Canvas* c = canvas();
  return c && c->Raycast(scene().input().position()) != nullptr;
}

std::vector<Button*> EventSystem::FocusOrder() const {
  std::vector<Button*> order;
  const std::vector<std::shared_ptr<GameObject>>& screens = gameObject().children();
  for (auto it = screens.rbegin(); it != screens.rend() && order.empty(); ++it)
    CollectFocusable(**it, order);
  std::stable_sort(order.begin(), order.end(), ReadsBefore);
  return order;
}

bool EventSystem::TakesNavigation() const {
  const std::vector<Canvas*> canvases = scene().FindObjectsOfType<Canvas>();
  auto above = std::find(canvases.begin(), canvases.end(), canvas());
  if (above == canvases.end()) return false;
  for (++above; above != canvases.end(); ++above) {
    const auto* events = (*above)->gameObject().GetComponent<EventSystem>();
    if (events && events->isActiveAndEnabled() && !events->FocusOrder().empty()) return false;
  }
  return true;
}

void EventSystem::CheckFocus() {
  if (!focusShown_) return;
  std::vector<Button*> order = FocusOrder();
  Button* button = focused_.get();
  if (button && std::find(order.begin(), order.end(), button) != order.end()) {
    focusCenter_ = Center(*button);
    return;
  }
  // A switch shown as a pair of buttons keeps the focus on the one that took its place.
  auto same = std::find_if(order.begin(), order.end(), [&](Button* b) {
    return glm::distance(Center(*b), focusCenter_) < 1.0f;
  });
  SetFocus(same != order.end() ? *same : nullptr);
}

void EventSystem::SetFocus(Button* button) {
  focused_.reset(button);
  focusShown_ = button != nullptr;
  if (!button) return;
  // A button in a scrolling list is scrolled into sight first.
  auto* rect = button->gameObject().GetComponent<RectTransform>();
  ScrollView* list = NearestUp<ScrollView>(button->gameObject(), gameObject());
  if (rect && list) list->ShowRect(rect->WorldRect());
  focusCenter_ = Center(*button);
}

void EventSystem::Navigate(NavigationKey key) {
  std::vector<Button*> order = FocusOrder();
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), focused_.get());
  if (at == order.end()) {
    SetFocus(order.front());
    return;
  }
  const size_t index = static_cast<size_t>(at - order.begin());
  switch (key) {
    case NavigationKey::Submit:
      (*at)->Click();  // may close the screen; the next frame's check drops the focus
      return;
    case NavigationKey::Next:
      SetFocus(order[(index + 1) % order.size()]);
      return;
    case NavigationKey::Previous:
      SetFocus(order[(index + order.size() - 1) % order.size()]);
      return;
    default:
      if (Button* next = NearestToward(order, **at, DirectionOf(key))) SetFocus(next);
      return;
  }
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
