#include "platform/widgets/widget_draw_list.h"

#include "platform/scene/game_object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

namespace engine {
namespace {

glm::vec4 TintedColor(const Widget& widget) {
  for (Button* button : widget.gameObject().GetComponents<Button>())
    if (button->isActiveAndEnabled()) return widget.color * button->tint();
  return widget.color;
}

WidgetDrawItem MakeItem(const Canvas::Visit& v, const Rect& screenRect) {
  WidgetDrawItem item{.kind = v.widget.kind(),
                      .widget = &v.widget,
                      .rect = screenRect,
                      .pixelScale = v.rect.transform().lossyScale().y,
                      .color = TintedColor(v.widget),
                      .clipped = v.clipped,
                      .clip = v.clip,
                      .fillAmount = 1.0f,
                      .text = {}};
  if (const auto* image = dynamic_cast<const Image*>(&v.widget)) {
    if (image->type == ImageType::Filled) item.fillAmount = image->fillAmount();
  } else if (const auto* text = dynamic_cast<const Text*>(&v.widget)) {
    item.text = text->text;
  }
  return item;
}

// The focus frame: the focused button's own image, grown on every side and drawn in the focus
// colour just behind it, so it shows as a bright rim of the button's shape.
WidgetDrawItem FocusFrame(const WidgetDrawItem& buttonImage) {
  WidgetDrawItem frame = buttonImage;
  const float grow = kFocusFrameWidth * buttonImage.pixelScale;
  frame.rect = {buttonImage.rect.x - grow, buttonImage.rect.y - grow,
                buttonImage.rect.width + 2.0f * grow, buttonImage.rect.height + 2.0f * grow};
  frame.color = kFocusFrameColor;
  frame.fillAmount = 1.0f;
  return frame;
}

const Button* FocusedButton(const Canvas& canvas) {
  const auto* events = canvas.gameObject().GetComponent<EventSystem>();
  return events ? events->focused() : nullptr;
}

}  // namespace

std::vector<WidgetDrawItem> CollectWidgetDrawList(Canvas& canvas) {
  std::vector<WidgetDrawItem> items;
  const Button* focused = FocusedButton(canvas);
  bool framed = false;
  canvas.ForEachWidget([&](const Canvas::Visit& v) {
    Rect screenRect = v.rect.WorldRect();
    if (v.clipped) {
      Rect shown = screenRect.Intersect(v.clip);
      if (shown.width <= 0.0f || shown.height <= 0.0f) return;
    }
    items.push_back(MakeItem(v, screenRect));
    if (!framed && focused && v.widget.kind() == WidgetKind::Image &&
        &v.widget.gameObject() == &focused->gameObject()) {
      framed = true;
      items.insert(items.end() - 1, FocusFrame(items.back()));
    }
  });
  return items;
}

}  // namespace engine
