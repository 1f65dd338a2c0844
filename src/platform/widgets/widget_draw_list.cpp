#include "platform/widgets/widget_draw_list.h"

#include "platform/scene/game_object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/canvas.h"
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

}  // namespace

std::vector<WidgetDrawItem> CollectWidgetDrawList(Canvas& canvas) {
  std::vector<WidgetDrawItem> items;
  canvas.ForEachWidget([&](const Canvas::Visit& v) {
    Rect screenRect = v.rect.WorldRect();
    if (v.clipped) {
      Rect shown = screenRect.Intersect(v.clip);
      if (shown.width <= 0.0f || shown.height <= 0.0f) return;
    }
    items.push_back(MakeItem(v, screenRect));
  });
  return items;
}

}  // namespace engine
