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

void DrawList::GroupIntoBatches(std::vector<SortKey>& keys) {
  // Equal mesh and material pairs side by side, found through the pointers' total order...
  std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    if (a.mesh != b.mesh) return std::less<const Mesh*>{}(a.mesh, b.mesh);
    if (a.material != b.material) return std::less<const Material*>{}(a.material, b.material);
    return a.order < b.order;
  });
  for (size_t first = 0; first < keys.size();) {
    size_t end = first + 1;
    while (end < keys.size() && keys[end].mesh == keys[first].mesh) ++end;
    uint32_t meshOrder = keys[first].order;
    for (size_t k = first; k < end; ++k) {
      meshOrder = std::min(meshOrder, keys[k].order);
      const bool startsBatch = k == first || keys[k].material != keys[k - 1].material;
      keys[k].batchOrder = startsBatch ? keys[k].order : keys[k - 1].batchOrder;
    }
    for (size_t k = first; k < end; ++k) keys[k].meshOrder = meshOrder;
    first = end;
  }
  // ...then opaque before transparent, each batch where its first renderer stands.
  std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    if (a.transparent != b.transparent) return b.transparent;
    if (a.meshOrder != b.meshOrder) return a.meshOrder < b.meshOrder;
    if (a.batchOrder != b.batchOrder) return a.batchOrder < b.batchOrder;
    return a.order < b.order;
  });
}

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
    out.keys_.push_back({material->transparent, filter->mesh.get(), material, i, i, i, r});
  }
  DrawList::GroupIntoBatches(out.keys_);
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
