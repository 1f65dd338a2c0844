/*
 * Keeps a label in its scene's live list while it is enabled, and guards its character size.
 */
#include "platform/render/text_label_3d.h"

#include "platform/log/log.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"

#include <cmath>

namespace engine {

void TextLabel3D::SetCharacterSize(float size) {
  if (!(size > 0.0f) || !std::isfinite(size)) {
    log::Error("TextLabel3D: character size must be above 0: ", size);
    return;
  }
  characterSize_ = size;
}

void TextLabel3D::OnEnable() {
  RenderSettings::Join(scene().renderSettings().labels_, this);
}

void TextLabel3D::OnDisable() {
  // The last label takes this one's place, so the list's order can change.
  RenderSettings::Leave(scene().renderSettings().labels_, this);
}

}  // namespace engine
