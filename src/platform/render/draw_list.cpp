/*
 * Flattens the scene into items grouped by mesh and material, using a counting sort.
 * CollectDrawList first assigns each drawable renderer to a group and counts it, then OrderGroups
 * fixes the drawing order and each group's first slot, and a second pass writes the items straight
 * into their places. The hash table only finds groups by pointer; the final order comes from
 * positions in the renderer list, so memory addresses don't affect it. Labels, lights and the
 * camera are copied afterwards.
 */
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

// Mixes both pointers and takes the upper half of the product, because aligned addresses leave the
// low bits poorly spread. `mask` must be a power of two minus one, which GrowTable ensures by
// starting at 64 and doubling.
size_t PairSlot(const Mesh* mesh, const Material* material, size_t mask) {
  uint64_t h = reinterpret_cast<uintptr_t>(mesh) * 0x9E3779B97F4A7C15ull ^
               reinterpret_cast<uintptr_t>(material) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h >> 32) & mask;
}

}  // namespace

// Finds the pair by linear probing or appends a new group with count 0. `material` must not be
// null, since a new group reads its transparency.
uint32_t DrawList::GroupOf(const Mesh* mesh, const Material* material, uint32_t order) {
  // Growing comes before the slot is computed, since it moves every entry. It also keeps at least
  // half the slots empty, so the probe below is sure to end: the 33rd group finds 32 * 2 >= 64 and
  // doubles the table to 128. An empty table grows here on first use.
  if (groups_.size() * 2 >= table_.size()) GrowTable();
  const size_t mask = table_.size() - 1;
  for (size_t slot = PairSlot(mesh, material, mask);; slot = (slot + 1) & mask) {
    if (table_[slot] == 0) {
      groups_.push_back({mesh, material, material->transparent, order, order, 0, 0});
      table_[slot] = static_cast<uint32_t>(groups_.size());
      return table_[slot] - 1;
    }
    const Group& g = groups_[table_[slot] - 1];
    if (g.mesh == mesh && g.material == material) return table_[slot] - 1;
  }
}

// Discards the old slots and reinserts from groups_, which holds all that is needed. Group indices
// don't change, so those already stored in entries_ stay valid.
void DrawList::GrowTable() {
  table_.assign(std::max<size_t>(64, table_.size() * 2), 0);
  const size_t mask = table_.size() - 1;
  for (uint32_t i = 0; i < groups_.size(); ++i) {
    size_t slot = PairSlot(groups_[i].mesh, groups_[i].material, mask);
    while (table_[slot] != 0) slot = (slot + 1) & mask;
    table_[slot] = i + 1;
  }
}

void DrawList::OrderGroups() {
  drawOrder_.resize(groups_.size());
  for (uint32_t i = 0; i < groups_.size(); ++i) drawOrder_[i] = i;
  // A mesh's groups side by side (the pointers' order only finds them), each taking the order
  // of the mesh's first renderer...
  std::sort(drawOrder_.begin(), drawOrder_.end(), [&](uint32_t a, uint32_t b) {
    const Group& x = groups_[a];
    const Group& y = groups_[b];
    if (x.mesh != y.mesh) return std::less<const Mesh*>{}(x.mesh, y.mesh);
    return x.batchOrder < y.batchOrder;
  });
  // Within a mesh the groups are sorted by batchOrder, so the first one holds the smallest order
  // and the loop passes it down the run. With pairs (A, p) at 0, (B, p) at 1 and (A, q) at 2, the
  // last takes meshOrder 0, and if all are opaque they draw as (A, p), (A, q), (B, p).
  for (size_t k = 1; k < drawOrder_.size(); ++k) {
    const Group& before = groups_[drawOrder_[k - 1]];
    Group& g = groups_[drawOrder_[k]];
    if (g.mesh == before.mesh) g.meshOrder = before.meshOrder;
  }
  // ...then opaque before transparent, each batch where its first renderer stands.
  std::sort(drawOrder_.begin(), drawOrder_.end(), [&](uint32_t a, uint32_t b) {
    const Group& x = groups_[a];
    const Group& y = groups_[b];
    if (x.transparent != y.transparent) return y.transparent;
    if (x.meshOrder != y.meshOrder) return x.meshOrder < y.meshOrder;
    return x.batchOrder < y.batchOrder;
  });
  // Running total of the counts: groups of 2, 3 and 1 items in drawing order start at 0, 2 and 5.
  uint32_t first = 0;
  for (uint32_t i : drawOrder_) {
    groups_[i].next = first;
    first += groups_[i].count;
  }
}

void DrawList::Clear() {
  items.clear();
  batches.clear();
  labels.clear();
  lights.clear();
  camera = CameraView{};
  settings = nullptr;
  entries_.clear();
  groups_.clear();
  // Zeroed in place, not shrunk, because the slots refer to groups just removed while the table's
  // size is worth keeping for the next frame.
  std::fill(table_.begin(), table_.end(), 0u);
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
    const Mesh* mesh = filter->mesh.get();
    const Material* material = r->material().get();
    // Renderers of one pair tend to come in runs (a wall's bricks, a spill).
    const bool sameAsLast = !out.entries_.empty() &&
                            out.groups_[out.entries_.back().group].mesh == mesh &&
                            out.groups_[out.entries_.back().group].material == material;
    const uint32_t group = sameAsLast ? out.entries_.back().group : out.GroupOf(mesh, material, i);
    ++out.groups_[group].count;
    out.entries_.push_back({r, group});
  }
  out.OrderGroups();
  for (uint32_t i : out.drawOrder_) {
    const DrawList::Group& g = out.groups_[i];
    // Batches must be recorded before the items are written, because `next` still holds the
    // group's first index here and is advanced below.
    out.batches.push_back({g.mesh, g.material, g.next, g.count});
  }
  out.items.resize(out.entries_.size());
  for (const DrawList::Entry& e : out.entries_) {
    DrawList::Group& g = out.groups_[e.group];
    // Entries are walked in renderer order, so the items of one batch keep that order too.
    out.items[g.next++] = {g.mesh, g.material, e.renderer->materialColor(),
                           e.renderer->transform().localToWorldMatrix(), e.renderer->castShadows()};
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
