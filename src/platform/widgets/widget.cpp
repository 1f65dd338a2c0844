/*
 * Makes sure a widget's object has a RectTransform on waking, and looks it up anew on each call.
 */
#include "platform/widgets/widget.h"

#include "platform/scene/game_object.h"
#include "platform/widgets/rect_transform.h"

namespace engine {

void Widget::Awake() {
  if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

RectTransform* Widget::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

}  // namespace engine
