// A picture or a plain shape filling its rect, optionally only partly filled (a progress bar,
// a radial timer).
//
// With a sprite (a resource path the front end loads, "UI/coin") the picture is drawn tinted by
// the colour; without one the widget is a plain rounded rectangle of the colour. A filled image
// shows the share `fillAmount` (0..1) of itself, grown from `fillOrigin` along `fillMethod`.
#pragma once

#include "platform/widgets/rect_transform.h"
#include "platform/widgets/widget.h"

#include <string>

namespace engine {

enum class ImageType { Simple, Filled };

enum class FillMethod { Horizontal, Vertical, Radial360 };

// The side a fill grows from. Horizontal fills use Left or Right (others act as Left),
// vertical fills Bottom or Top (others act as Bottom); a radial fill starts its sweep at the
// middle of the given side.
enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public Widget {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<Image>& f);

  WidgetKind kind() const override { return WidgetKind::Image; }

  // Resource path of the picture; empty draws a plain rounded rectangle.
  std::string sprite;
  // Corner radius of the plain rectangle, in reference pixels (0: square corners).
  float cornerRadius = 16.0f;

  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  // Direction of a radial sweep.
  bool fillClockwise = true;

  // The filled share, 0..1; only drawn for ImageType::Filled.
  float fillAmount() const { return fillAmount_; }
  // Clamps to 0..1. A value that is not a number is refused (logged) and the fill stays.
  void SetFillAmount(float amount);

  // The part of `full` (a rect in any space) that a horizontal or vertical fill shows; the
  // whole of `full` for simple images and radial fills, whose sweep the front end masks.
  Rect FilledRect(const Rect& full) const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
