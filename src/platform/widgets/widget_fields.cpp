// What screen templates may set on the widget components.
#include "platform/resources/component_registry.h"
#include "platform/resources/enum_names.h"
#include "platform/resources/field_set.h"
#include "platform/widgets/button.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"
#include "platform/widgets/widget.h"

namespace engine {
namespace {

void DescribeWidget(FieldSet<Widget>& f) {
  f.Field("color", &Widget::color);
  f.Field("raycastTarget", &Widget::raycastTarget);
}

}  // namespace

ENGINE_REGISTER_ENUM(CanvasScaleMode, {"Fit", CanvasScaleMode::Fit},
                     {"MatchWidth", CanvasScaleMode::MatchWidth},
                     {"MatchHeight", CanvasScaleMode::MatchHeight});
ENGINE_REGISTER_ENUM(ImageType, {"Simple", ImageType::Simple}, {"Filled", ImageType::Filled});
ENGINE_REGISTER_ENUM(FillMethod, {"Horizontal", FillMethod::Horizontal},
                     {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360});
ENGINE_REGISTER_ENUM(FillOrigin, {"Left", FillOrigin::Left}, {"Right", FillOrigin::Right},
                     {"Bottom", FillOrigin::Bottom}, {"Top", FillOrigin::Top});

ENGINE_REGISTER_COMPONENT(Canvas, "Canvas",
                          [](FieldSet<Canvas>& f) { f.Field("scaleMode", &Canvas::scaleMode); });
ENGINE_REGISTER_COMPONENT(EventSystem, "EventSystem", [](FieldSet<EventSystem>& f) {
  f.Field("dragThreshold", &EventSystem::dragThreshold);
});
ENGINE_REGISTER_COMPONENT(RectTransform, "RectTransform", [](FieldSet<RectTransform>& f) {
  f.Property("anchorMin", &RectTransform::SetAnchorMin);
  f.Property("anchorMax", &RectTransform::SetAnchorMax);
  f.Property("pivot", &RectTransform::SetPivot);
  f.Property("sizeDelta", &RectTransform::SetSizeDelta);
  f.Property("anchoredPosition", &RectTransform::SetAnchoredPosition);
});
ENGINE_REGISTER_COMPONENT(Image, "Image", [](FieldSet<Image>& f) {
  f.Base(&DescribeWidget);
  f.Field("sprite", &Image::sprite);
  f.Field("cornerRadius", &Image::cornerRadius);
  f.Field("imageType", &Image::type);  // "type" names the component
  f.Field("fillMethod", &Image::fillMethod);
  f.Field("fillOrigin", &Image::fillOrigin);
  f.Field("fillClockwise", &Image::fillClockwise);
  f.Property("fillAmount", &Image::SetFillAmount);
});
ENGINE_REGISTER_COMPONENT(Text, "Text", [](FieldSet<Text>& f) {
  f.Base(&DescribeWidget);
  f.Field("text", &Text::text);
  f.Field("font", &Text::font);
  f.Field("fontSize", &Text::fontSize);
  f.Field("alignment", &Text::alignment);
  f.Field("bold", &Text::bold);
  f.Field("outline", &Text::outline);
  f.Field("outlineColor", &Text::outlineColor);
  f.Field("outlineWidth", &Text::outlineWidth);
  f.Field("shadow", &Text::shadow);
  f.Field("shadowColor", &Text::shadowColor);
  f.Field("shadowOffset", &Text::shadowOffset);
});
ENGINE_REGISTER_COMPONENT(Button, "Button", [](FieldSet<Button>& f) {
  f.Field("interactable", &Button::interactable);
  f.Field("onClickHandler", &Button::onClickHandler);
  f.Field("normalColor", &Button::normalColor);
  f.Field("pressedColor", &Button::pressedColor);
  f.Field("disabledColor", &Button::disabledColor);
});
ENGINE_REGISTER_COMPONENT(ScrollView, "ScrollView", [](FieldSet<ScrollView>& f) {
  f.Field("content", &ScrollView::content);
  f.Field("viewport", &ScrollView::viewport);
  f.Field("horizontal", &ScrollView::horizontal);
  f.Field("vertical", &ScrollView::vertical);
  f.Field("inertia", &ScrollView::inertia);
  f.Field("decelerationRate", &ScrollView::decelerationRate);
});

}  // namespace engine
