// The base of every drawn user-interface element: a colour, whether the pointer can hit it,
// and the RectTransform that places it.
//
// A widget draws its object's rect (see RectTransform). It is drawn (and, as a raycast target,
// hit by the pointer) while it is enabled and its object is active in the hierarchy under a
// Canvas; later objects in the tree draw over earlier ones. Awake adds a RectTransform to the
// object if it has none.
#pragma once

#include "platform/scene/component.h"

#include <glm/vec4.hpp>

namespace engine {

class RectTransform;

enum class WidgetKind { Image, Text };

class Widget : public Component {
 public:
  // Linear RGBA, each 0..1; multiplies the sprite or fills the plain shape. Default white.
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  // Whether the pointer raycast can hit this widget (and so block what lies below it).
  bool raycastTarget = true;

  virtual WidgetKind kind() const = 0;

  void Awake() override;

  // The RectTransform of this widget's object; null only before Awake or if it was removed.
  RectTransform* rectTransform() const;
};

}  // namespace engine
