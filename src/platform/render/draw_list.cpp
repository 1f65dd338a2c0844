#include "platform/render/draw_list.h"

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <functional>

namespace engine {
namespace {

void CollectCamera(Scene& scene, CameraView& out) {
  Camera* camera = Camera::Main(scene);
  out = CameraView{};
  if (!camera) return;
  out.valid = true;
  out.view = camera->viewMatrix();
  out.projection = camera->projectionMatrix();
  out.position = camera->transform().position();
  out.screenSize = scene.screenSize();
}

}  // namespace

void DrawList::Clear() {
  items.clear();
  batches.clear();
  labels.clear();
  lights.clear();
  camera = CameraView{};
  settings = nullptr;
  keys_.clear();
}

void CollectDrawList(Scene& scene, DrawList& out) {
  out.Clear();
  const RenderSettings& settings = scene.renderSettings();
  out.settings = &settings;

  auto renderers = settings.renderers();
  for (uint32_t i = 0; i < renderers.size(); ++i) {
    const MeshRenderer* r = renderers[i];
    const MeshFilter* filter = r->gameObject().GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
    const Material* material = r->material().get();
    out.keys_.push_back({material->transparent, filter->mesh.get(), material, i, r});
  }
  // Opaque before transparent; the pointers' total order groups equal pairs.
  std::sort(out.keys_.begin(), out.keys_.end(),
            [](const DrawList::SortKey& a, const DrawList::SortKey& b) {
              if (a.transparent != b.transparent) return b.transparent;
              if (a.mesh != b.mesh) return std::less<const Mesh*>{}(a.mesh, b.mesh);
              if (a.material != b.material)
                return std::less<const Material*>{}(a.material, b.material);
              return a.order < b.order;
            });

  for (const DrawList::SortKey& k : out.keys_) {
    if (out.batches.empty() || out.batches.back().mesh != k.mesh ||
        out.batches.back().material != k.material) {
      out.batches.push_back({k.mesh, k.material, static_cast<uint32_t>(out.items.size()), 0});
    }
    ++out.batches.back().count;
    out.items.push_back({k.mesh, k.material, k.renderer->materialColor(),
                         k.renderer->transform().localToWorldMatrix(), k.renderer->castShadows()});
  }

  for (const TextLabel3D* label : settings.labels()) {
    if (label->text().empty()) continue;
    out.labels.push_back({label->text(), label->transform().localToWorldMatrix(),
                          label->characterSize(), label->color(), label->anchor(),
                          label->alignment()});
  }
  for (const Light* light : settings.lights())
    out.lights.push_back(
        {light->direction(), light->color(), light->intensity(), light->castShadows()});
  CollectCamera(scene, out.camera);
}

}  // namespace engine
