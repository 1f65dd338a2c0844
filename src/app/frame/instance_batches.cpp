#include "app/frame/instance_batches.h"

#include "platform/render/draw_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace brick::app {
namespace {

size_t Triangles(const std::vector<InstancedDraw>& draws) {
  size_t n = 0;
  for (const InstancedDraw& d : draws) n += d.mesh->triangleCount() * d.instanceCount;
  return n;
}

// Appends a caster to the shadow pass; the draw list's batches are ordered by mesh first, so
// casters of one mesh arrive together and share one draw whatever their materials.
void AddCaster(const engine::DrawItem& item, InstanceBatches& out) {
  if (out.shadowDraws.empty() || out.shadowDraws.back().mesh != item.mesh) {
    out.shadowDraws.push_back({item.mesh, nullptr, static_cast<uint32_t>(out.casters.size()), 0});
  }
  ++out.shadowDraws.back().instanceCount;
  out.casters.push_back({item.world, item.color});
}

}  // namespace

size_t InstanceBatches::triangleCount() const {
  return Triangles(draws);
}
size_t InstanceBatches::shadowTriangleCount() const {
  return Triangles(shadowDraws);
}

void InstanceBatches::Clear() {
  instances.clear();
  draws.clear();
  firstTransparent = 0;
  casters.clear();
  shadowDraws.clear();
}

void BuildInstanceBatches(const engine::DrawList& list, InstanceBatches& out) {
  out.Clear();
  out.instances.reserve(list.items.size());
  bool sawTransparent = false;
  for (const engine::DrawBatch& batch : list.batches) {
    if (batch.count == 0) continue;
    bool transparent = batch.material->transparent;
    if (transparent && !sawTransparent) {
      out.firstTransparent = out.draws.size();
      sawTransparent = true;
    }
    out.draws.push_back(
        {batch.mesh, batch.material, static_cast<uint32_t>(out.instances.size()), batch.count});
    for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
      const engine::DrawItem& item = list.items[i];
      out.instances.push_back({item.world, item.color});
      if (item.castShadows && !transparent) AddCaster(item, out);
    }
  }
  if (!sawTransparent) out.firstTransparent = out.draws.size();
}

}  // namespace brick::app
