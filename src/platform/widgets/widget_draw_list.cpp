/*
 * Flattens a canvas into draw items, back to front. The canvas walk hands over each widget with
 * its rect and mask; those with nothing left inside their mask are dropped and the rest become
 * items. The first item on the focused button's object is remembered on the way, and its frame is
 * appended after the walk so that it covers everything. Items point at live widgets and strings
 * rather than owning them.
 */
#include "platform/widgets/widget_draw_list.h"

#include "platform/scene/game_object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

#include <optional>

namespace engine {
namespace {

// The first active Button on the object decides the tint; disabled ones are passed over, and
// without an active one the widget keeps its own colour.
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
    // A view into the widget's own string, not a copy: changing the text leaves this item
    // dangling.
    item.text = text->text;
  }
  return item;
}

// The picture of the focus frame's bars: a plain shape with barely rounded corners. It is never
// attached to an object; the front end reads only its fields.
struct FocusFrameShape : Image {
  FocusFrameShape() {
    cornerRadius = 3.0f;
    raycastTarget = false;
  }
};
// Lives as long as the program, so items may keep a pointer to it after the list is built.
const FocusFrameShape kFocusFrameShape;

// The focus frame round `button` (a screen rect): four bars, kFocusFrameGap clear of it.
void AddFocusFrame(std::vector<WidgetDrawItem>& items, const WidgetDrawItem& button) {
  // `button` must not be an element of `items`: push_back may move the vector's storage while the
  // reference is still being read. The caller passes a separate copy.
  const float scale = button.pixelScale;
  const float width = kFocusFrameWidth * scale;
  const float reach = (kFocusFrameGap + kFocusFrameWidth) * scale;
  const Rect& r = button.rect;
  // At scale 1 the reach is 8 + 14 = 22, so a 100 x 50 button at (0, 0) gets an outer rect at
  // (-22, -22) of 144 x 94. The side bars are 94 - 28 = 66 high, fitting between the other two
  // without overlapping at the corners.
  const Rect outer{r.x - reach, r.y - reach, r.width + 2.0f * reach, r.height + 2.0f * reach};
  const Rect bars[] = {
      {outer.x, outer.y, outer.width, width},
      {outer.x, outer.y + outer.height - width, outer.width, width},
      {outer.x, outer.y + width, width, outer.height - 2.0f * width},
      {outer.x + outer.width - width, outer.y + width, width, outer.height - 2.0f * width}};
  for (const Rect& bar : bars) {
    // Starting from the button's item carries over its scale and mask; the fields that describe
    // its picture are then replaced.
    WidgetDrawItem item = button;
    item.kind = WidgetKind::Image;
    item.widget = &kFocusFrameShape;
    item.rect = bar;
    item.color = kFocusFrameColor;
    item.fillAmount = 1.0f;
    item.text = {};
    items.push_back(item);
  }
}

const Button* FocusedButton(const Canvas& canvas) {
  // The EventSystem is looked for on the canvas's own object only; without one there is no focus
  // frame.
  const auto* events = canvas.gameObject().GetComponent<EventSystem>();
  return events ? events->focused() : nullptr;
}

}  // namespace

std::vector<WidgetDrawItem> CollectWidgetDrawList(Canvas& canvas) {
  std::vector<WidgetDrawItem> items;
  const Button* focused = FocusedButton(canvas);
  std::optional<WidgetDrawItem> focusedItem;
  canvas.ForEachWidget([&](const Canvas::Visit& v) {
    Rect screenRect = v.rect.WorldRect();
    if (v.clipped) {
      // The intersection only decides whether to keep the widget. The item stores the whole rect,
      // with the mask beside it.
      Rect shown = screenRect.Intersect(v.clip);
      if (shown.width <= 0.0f || shown.height <= 0.0f) return;
    }
    items.push_back(MakeItem(v, screenRect));
    if (!focusedItem && focused && &v.widget.gameObject() == &focused->gameObject())
      focusedItem = items.back();
  });
  if (focusedItem) AddFocusFrame(items, *focusedItem);
  return items;
}

}  // namespace engine
