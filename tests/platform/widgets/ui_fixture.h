// A scene with a canvas named "Canvas" and helpers to build widget trees and drive the pointer.
#pragma once

#include "platform/scene/scene.h"
#include "platform/widgets/button.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_view.h"

#include <glm/vec2.hpp>

#include <string>
#include <type_traits>
#include <vector>

namespace engine::testing {

// Placement of a rect, as a template would set it.
struct RectSpec {
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
};

// A point-anchored rect of `size` whose pivot (the centre) is `center` reference pixels from the
// parent's centre.
inline RectSpec Centered(glm::vec2 center, glm::vec2 size) {
  return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, center};
}

// A rect filling its parent.
inline RectSpec Stretched() {
  return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

class UiFixture {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  explicit UiFixture(glm::ivec2 screen = {1080, 1920}) {
    scene.SetScreenSize(screen);
    canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
  }

  GameObject& canvasObject() { return canvas->gameObject(); }

  // A new object under `parent` with a RectTransform placed by `spec`, then a T on it.
  template <class T = RectTransform>
  T* Add(GameObject& parent, std::string name, const RectSpec& spec) {
    GameObject* object = scene.CreateObject(std::move(name), &parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchors(spec.anchorMin, spec.anchorMax);
    rect->SetPivot(spec.pivot);
    rect->SetSizeDelta(spec.sizeDelta);
    rect->SetAnchoredPosition(spec.anchoredPosition);
    if constexpr (std::is_same_v<T, RectTransform>) {
      return rect;
    } else {
      return object->AddComponent<T>();
    }
  }

  // An Image with a Button that counts its clicks into `*clicks`.
  Button* AddButton(GameObject& parent, std::string name, const RectSpec& spec, int* clicks) {
    auto* button = Add<Image>(parent, std::move(name), spec)->gameObject().AddComponent<Button>();
    button->AddListener([clicks] { ++*clicks; });
    return button;
  }

  // A horizontal list: a 600 x 200 scroll view at the canvas centre, a viewport filling it, and
  // a content strip 200 * itemCount wide with its left edge on the viewport's left edge,
  // holding one 200 x 200 button per item, left to right.
  struct ScrollList {
    ScrollView* view;
    RectTransform* viewport;
    RectTransform* content;
    std::vector<Button*> items;
    std::vector<int> clicks;
  };
  ScrollList AddScrollList(int itemCount) {
    ScrollList list;
    list.clicks.resize(itemCount);
    list.view = Add<ScrollView>(canvasObject(), "scroll", Centered({0, 0}, {600, 200}));
    list.viewport = Add(list.view->gameObject(), "viewport", Stretched());
    list.content = Add(list.viewport->gameObject(), "content",
                       {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {200.0f * itemCount, 200}, {0, 0}});
    for (int i = 0; i < itemCount; ++i) {
      RectSpec item{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {200, 200}, {200.0f * i, 0}};
      list.items.push_back(
          AddButton(list.content->gameObject(), "item" + std::to_string(i), item, &list.clicks[i]));
    }
    list.view->viewport = list.viewport;
    list.view->content = list.content;
    list.view->vertical = false;
    return list;
  }

  void Step() { scene.Step(kDt); }
  // The pointer's state for the next frame, then that frame.
  void Pointer(bool held, glm::vec2 at) {
    scene.input().SetPointer(held, at);
    Step();
  }
  void Tap(glm::vec2 at) {
    Pointer(true, at);
    Pointer(false, at);
  }

  Scene scene;
  Canvas* canvas = nullptr;
};

}  // namespace engine::testing
