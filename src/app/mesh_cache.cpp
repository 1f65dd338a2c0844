/*
 * Packs mesh vertices one after another into a CPU array that Upload copies to the data texture
 * when something was added. Entries that are replaced or forgotten leave their texels behind as
 * dead space, and only a restart in BeginFrame reclaims it.
 */
#if BRICK_HAVE_GL

#include "app/mesh_cache.h"

#include "app/frame/view_cull.h"
#include "app/idle_entries.h"
#include "platform/render/mesh.h"

namespace brick::app {

void MeshCache::BeginFrame() {
  size_t vertices = texels_.size() / kTexelsPerVertex;
  // With 1000 live vertices the restart comes above 6096 stored ones; the fixed 4096 keeps small
  // caches from restarting over a little waste. It voids each first vertex handed out earlier.
  if (vertices > 2 * liveVertices_ + 4096) {
    entries_.clear();
    texels_.clear();
    liveVertices_ = 0;
  }
}

MeshCache::Placed MeshCache::Place(const engine::Mesh& mesh) {
  auto it = entries_.find(&mesh);
  if (it != entries_.end() && (it->second.vertexData != mesh.vertices.data() ||
                               it->second.vertexCount != mesh.vertices.size())) {
    liveVertices_ -= it->second.vertexCount;
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    Entry e;
    e.placed = {static_cast<uint32_t>(texels_.size() / kTexelsPerVertex), MeshSphere(mesh)};
    e.vertexData = mesh.vertices.data();
    e.vertexCount = mesh.vertices.size();
    for (const engine::MeshVertex& v : mesh.vertices) {
      texels_.emplace_back(v.position, 1.0f);
      texels_.emplace_back(v.normal, 0.0f);
      texels_.push_back(v.color);
    }
    liveVertices_ += e.vertexCount;
    changed_ = true;
    it = entries_.emplace(&mesh, e).first;
  }
  it->second.lastUsed = frame_;
  return it->second.placed;
}

void MeshCache::Upload() {
  if (!changed_) return;
  vertices_.Upload(texels_.data(), texels_.size());
  changed_ = false;
}

void MeshCache::EndFrame(uint64_t maxIdleFrames) {
  // The texels stay in place, since other entries' offsets count from the array's start.
  ForgetIdle(entries_, frame_, maxIdleFrames,
             [this](const Entry& e) { liveVertices_ -= e.vertexCount; });
  ++frame_;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
