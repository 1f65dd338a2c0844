/*
 * Keeps a renderer's material and colour in step, and lists the renderer with its scene's render
 * settings from OnEnable until OnDisable.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/log/log.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"

namespace engine {

void MeshRenderer::SetMaterial(std::shared_ptr<const Material> material) {
  if (!material) {
    log::Error("MeshRenderer: SetMaterial with no material");
    return;
  }
  material_ = std::move(material);
  // Read through material_, since the move has emptied the parameter.
  color_ = material_->color;
}

void MeshRenderer::OnEnable() {
  RenderSettings::Join(scene().renderSettings().renderers_, this);
}

void MeshRenderer::OnDisable() {
  RenderSettings::Leave(scene().renderSettings().renderers_, this);
}

}  // namespace engine
