/*
 * Walks the draw list once, turns each item into a self-contained instance record and merges
 * consecutive records of one mesh and kind into instanced draws. A draw names its instances by
 * index range, so each instance vector and its draw vector must be filled in step and cleared
 * together. Shadow casters are copied into a second pair of vectors with ranges of their own.
 */
#include "app/frame/instance_batches.h"

#include "platform/render/draw_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

#include <algorithm>

namespace brick::app {
namespace {

size_t Triangles(const std::vector<InstancedDraw>& draws) {
  size_t n = 0;
  for (const InstancedDraw& d : draws) n += d.mesh->triangleCount() * d.instanceCount;
  return n;
}

InstanceData Instance(const engine::DrawItem& item) {
  const engine::Material& m = *item.material;
  InstanceData data;
  data.world = item.world;
  data.color = item.color;
  data.patternColor = m.patternColor;
  data.surface = {static_cast<float>(m.pattern), m.patternScale,
                  std::clamp(m.glossiness, 0.0f, 1.0f), m.unlit ? 1.0f : 0.0f};
  data.emission = glm::vec4(m.emission, 0.0f);
  return data;
}

// Appends an instance to `draws`, extending the last draw when it is of the same mesh and kind.
// The draw list's batches are ordered by mesh first, so one mesh's instances arrive together.
void Append(const InstanceData& data, const engine::Mesh* mesh, bool transparent,
            std::vector<InstanceData>& instances, std::vector<InstancedDraw>& draws) {
  if (draws.empty() || draws.back().mesh != mesh || draws.back().transparent != transparent) {
    // The range starts at the vector's present end, so this must run before the instance is
    // pushed. Three instances of one mesh and two of the next give [0, 3) and [3, 5).
    draws.push_back({mesh, transparent, static_cast<uint32_t>(instances.size()), 0});
  }
  ++draws.back().instanceCount;
  instances.push_back(data);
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
      // Taken before Append adds the first transparent draw, so it is that draw's index.
      out.firstTransparent = out.draws.size();
      sawTransparent = true;
    }
    for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
      const engine::DrawItem& item = list.items[i];
      InstanceData data = Instance(item);
      Append(data, item.mesh, transparent, out.instances, out.draws);
      // Casters merge separately: items that cast nothing between two casters of one mesh do not
      // split its shadow draw.
      if (item.castShadows && !transparent)
        Append(data, item.mesh, false, out.casters, out.shadowDraws);
    }
  }
  if (!sawTransparent) out.firstTransparent = out.draws.size();
}

}  // namespace brick::app
