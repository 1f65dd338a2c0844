/*
 * Keeps an image's filled share within 0 to 1 and cuts the visible part of a rect for straight
 * fills.
 */
#include "platform/widgets/image.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
  // Clamping would not catch this, as comparisons with NaN are false.
  if (std::isnan(amount)) {
    log::Error("Image: fill amount is not a number; the fill stays at ", fillAmount_);
    return;
  }
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

Rect Image::FilledRect(const Rect& full) const {
  if (type != ImageType::Filled || fillMethod == FillMethod::Radial360) return full;
  Rect shown = full;
  if (fillMethod == FillMethod::Horizontal) {
    shown.width = full.width * fillAmount_;
    // With x 10, width 200 and amount 0.25, the width becomes 50 and x 160, so the right edge
    // stays at 210.
    if (fillOrigin == FillOrigin::Right) shown.x = full.x + (full.width - shown.width);
  } else {
    shown.height = full.height * fillAmount_;
    if (fillOrigin == FillOrigin::Top) shown.y = full.y + (full.height - shown.height);
  }
  return shown;
}

}  // namespace engine
