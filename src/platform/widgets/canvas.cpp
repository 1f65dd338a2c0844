/*
 * Fits a tree of widgets to the screen and walks it in drawing order. ForceLayout derives the
 * scale from the screen size and sets the root rect from it. ForEachWidget lays out, gathers the
 * scroll view windows that act as masks, then walks the tree handing each widget its clip; Raycast
 * is such a walk that keeps the last match.
 */
#include "platform/widgets/canvas.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/widget.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Walker {
  const std::function<void(const Canvas::Visit&)>& visit;
  std::vector<const GameObject*> masks;  // objects whose rect masks everything below them

  // `clip` and `clipped` are passed by value, so a mask narrows its own subtree and leaves
  // siblings alone.
  void Walk(const GameObject& object, bool clipped, Rect clip) const {
    if (!object.activeSelf()) return;
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect && std::find(masks.begin(), masks.end(), &object) != masks.end()) {
      // Done before the widgets are visited, so the mask also covers those on the masking object
      // itself.
      Rect window = rect->WorldRect();
      clip = clipped ? clip.Intersect(window) : window;
      clipped = true;
    }
    if (rect) {
      for (const auto& component : object.components()) {
        auto* widget = dynamic_cast<Widget*>(component.get());
        if (widget && widget->isActiveAndEnabled()) visit({*widget, *rect, clip, clipped});
      }
    }
    for (const auto& child : object.children()) Walk(*child, clipped, clip);
  }
};

}  // namespace

void Canvas::Awake() {
  GameObject& object = gameObject();
  // Needed before the layout below, which returns early when there is no rect.
  if (!object.GetComponent<RectTransform>()) object.AddComponent<RectTransform>();
  if (!object.GetComponent<EventSystem>()) object.AddComponent<EventSystem>();
  ForceLayout();
}

glm::vec2 Canvas::size() const {
  RectTransform* rect = rectTransform();
  return rect ? rect->size() : glm::vec2(0.0f);
}

RectTransform* Canvas::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

// A 2160 x 2880 screen gives 2 by width and 1.5 by height; Fit takes 1.5, making the canvas 1440 x
// 1920.
float Canvas::ComputeScale(glm::vec2 screen) const {
  float byWidth = screen.x / kReferenceSize.x;
  float byHeight = screen.y / kReferenceSize.y;
  switch (scaleMode) {
    case CanvasScaleMode::MatchWidth:
      return byWidth;
    case CanvasScaleMode::MatchHeight:
      return byHeight;
    case CanvasScaleMode::Fit:
      break;
  }
  return std::min(byWidth, byHeight);
}

void Canvas::ForceLayout() {
  RectTransform* rect = rectTransform();
  if (!rect) return;
  glm::vec2 screen(scene().screenSize());
  // A zero scale would break the division that gives the size.
  if (screen.x >= 1.0f && screen.y >= 1.0f) {
    scale_ = ComputeScale(screen);
    // The pivot sits at its share of the screen, so the rect spans the screen whatever it is.
    glm::vec2 size = screen / scale_;
    glm::vec2 pivotOnScreen = rect->pivot() * screen;
    glm::vec3 scale(scale_, scale_, 1.0f);
    // This runs before every widget walk, so the setters, which lay out at once, are called only
    // on a change.
    if (transform().localScale() != scale) transform().SetLocalScale(scale);
    if (rect->anchoredPosition() != pivotOnScreen) rect->SetAnchoredPosition(pivotOnScreen);
    if (rect->sizeDelta() != size) rect->SetSizeDelta(size);
  }
  rect->ForceLayout();
}

void Canvas::ForEachWidget(const std::function<void(const Visit&)>& visit) {
  ForceLayout();
  Walker walker{visit, {}};
  std::vector<ScrollView*> scrollViews;
  gameObject().GetComponentsInChildren(scrollViews);
  for (ScrollView* view : scrollViews) {
    if (RectTransform* window = view->viewRect()) walker.masks.push_back(&window->gameObject());
  }
  // Walk tests only each object's own active flag, so inactive ancestors of the canvas must be
  // ruled out here.
  if (gameObject().activeInHierarchy()) walker.Walk(gameObject(), false, Rect{});
}

Widget* Canvas::Raycast(glm::vec2 screenPoint) {
  Widget* hit = nullptr;
  ForEachWidget([&](const Visit& v) {
    // Such a widget does not block: the hit can go to one drawn beneath it.
    if (!v.widget.raycastTarget) return;
    if (v.clipped && !v.clip.Contains(screenPoint)) return;
    if (v.rect.ContainsScreenPoint(screenPoint)) hit = &v.widget;  // later draws on top
  });
  return hit;
}

}  // namespace engine
