// What screen templates may set on the widget components.
#include "platform/resources/enum_names.h"
#include "platform/resources/field_set.h"
#include "platform/scene/text_anchor.h"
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

// Registers what every widget shares; Image and Text pull it in through Base, so a field added
// here reaches both.
void DescribeWidget(FieldSet<Widget>& f) {
  f.Field("color", &Widget::color);
  f.Field("raycastTarget", &Widget::raycastTarget);
}

}  // namespace

void Canvas::Describe(FieldSet<Canvas>& f) {
  // The strings are the names templates use for the enum values, so renaming one affects the
  // templates that use it. A new enum value needs an entry here too.
  EnumNames<CanvasScaleMode>::Register({{"Fit", CanvasScaleMode::Fit},
                                        {"MatchWidth", CanvasScaleMode::MatchWidth},
                                        {"MatchHeight", CanvasScaleMode::MatchHeight}});
  f.Field("scaleMode", &Canvas::scaleMode);
}

void EventSystem::Describe(FieldSet<EventSystem>& f) {
  f.Field("dragThreshold", &EventSystem::dragThreshold);
}

void RectTransform::Describe(FieldSet<RectTransform>& f) {
  // Registered as properties with setters, not as plain members, so a template value takes the
  // same path as a call from code.
  f.Property("anchorMin", &RectTransform::SetAnchorMin);
  f.Property("anchorMax", &RectTransform::SetAnchorMax);
  f.Property("pivot", &RectTransform::SetPivot);
  f.Property("sizeDelta", &RectTransform::SetSizeDelta);
  f.Property("anchoredPosition", &RectTransform::SetAnchoredPosition);
}

void Image::Describe(FieldSet<Image>& f) {
  EnumNames<ImageType>::Register({{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
  EnumNames<FillMethod>::Register({{"Horizontal", FillMethod::Horizontal},
                                   {"Vertical", FillMethod::Vertical},
                                   {"Radial360", FillMethod::Radial360}});
  EnumNames<FillOrigin>::Register({{"Left", FillOrigin::Left},
                                   {"Right", FillOrigin::Right},
                                   {"Bottom", FillOrigin::Bottom},
                                   {"Top", FillOrigin::Top}});
  // Adds the shared widget fields, colour and raycastTarget, to the image's own.
  f.Base(&DescribeWidget);
  f.Field("sprite", &Image::sprite);
  f.Field("cornerRadius", &Image::cornerRadius);
  f.Field("imageType", &Image::type);  // "type" names the component
  f.Field("fillMethod", &Image::fillMethod);
  f.Field("fillOrigin", &Image::fillOrigin);
  f.Field("fillClockwise", &Image::fillClockwise);
  // Goes through the setter. The draw list reads the amount only when imageType is Filled; for a
  // Simple image it reports 1 whatever is set here.
  f.Property("fillAmount", &Image::SetFillAmount);
}

void Text::Describe(FieldSet<Text>& f) {
  // The anchor names come from a shared helper instead of a table here, so `alignment` uses the
  // same names as other users of that helper.
  RegisterTextAnchorNames();
  // A Text starts with raycastTarget false from its constructor, unlike other widgets, so a label
  // that should catch the pointer has to set it in its template.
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
}

void Button::Describe(FieldSet<Button>& f) {
  // Button registers no colour or raycastTarget of its own: those belong to the widget on the same
  // object, whose colour the draw list multiplies by the button's tint.
  f.Field("interactable", &Button::interactable);
  f.Field("onClickHandler", &Button::onClickHandler);
  f.Field("normalColor", &Button::normalColor);
  f.Field("pressedColor", &Button::pressedColor);
  f.Field("disabledColor", &Button::disabledColor);
}

void ScrollView::Describe(FieldSet<ScrollView>& f) {
  // Only settings are registered. The speed and drag state are private and start at rest, and the
  // wheel step is a constant shared by all scroll views.
  f.Field("content", &ScrollView::content);
  f.Field("viewport", &ScrollView::viewport);
  f.Field("horizontal", &ScrollView::horizontal);
  f.Field("vertical", &ScrollView::vertical);
  f.Field("inertia", &ScrollView::inertia);
  f.Field("decelerationRate", &ScrollView::decelerationRate);
}

}  // namespace engine
