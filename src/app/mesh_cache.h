// Meshes on the GPU: the vertices of every Mesh a frame draws in one shared data texture (three
// texels a vertex: position, normal, colour), so that one draw can show many meshes. Keyed by
// the Mesh's address.
//
// Meshes are immutable, so an entry never needs updating; an entry not drawn for a few seconds
// is forgotten (its Mesh may be gone), and an entry whose address came back with other contents
// is placed again, so a freed-and-reused address never shows the old geometry. Once forgotten
// vertices outnumber the live ones, the next frame starts the shared texture afresh.
#pragma once

#if BRICK_HAVE_GL

#include "app/data_texture.h"
#include "app/frame/view_fit.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class Mesh;
}

namespace brick::app {

class MeshCache {
 public:
  static constexpr int kTexelsPerVertex = 3;

  // Call before the frame's first Place: starts afresh when most of the texture is stale.
  void BeginFrame();
  struct Placed {
    // The index of the mesh's first vertex in the shared texture.
    uint32_t firstVertex = 0;
    // The sphere around the mesh in its own space, for culling its instances.
    Sphere bounds;
  };
  // Where `mesh` sits in the shared texture, adding it on first use.
  Placed Place(const engine::Mesh& mesh);
  // Sends what was added since the last call to the GPU.
  void Upload();
  GLuint texture() const { return vertices_.texture(); }

  // Forgets entries not placed during the last `maxIdleFrames` calls of EndFrame.
  void EndFrame(uint64_t maxIdleFrames = 600);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Placed placed;
    // What the address held when placed, to tell a reused address.
    const void* vertexData = nullptr;
    size_t vertexCount = 0;
    uint64_t lastUsed = 0;
  };

  std::unordered_map<const engine::Mesh*, Entry> entries_;
  std::vector<glm::vec4> texels_;
  size_t liveVertices_ = 0;
  bool changed_ = false;
  DataTexture vertices_;
  uint64_t frame_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
