// Meshes on the GPU: each Mesh is uploaded once into a vertex and an index buffer, keyed by the
// Mesh's address, and bound with the shared instance buffer for instanced drawing.
//
// Meshes are immutable, so an entry never needs updating; an entry not drawn for a few seconds
// is freed (its Mesh may be gone), and an entry whose address came back with other contents is
// built again, so a freed-and-reused address never shows the old geometry.
#pragma once

#if BRICK_HAVE_APP

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace engine {
class Mesh;
}

namespace brick::app {

// Vertex attribute locations shared by the scene shaders.
enum AttributeLocation : GLuint {
  kPositionAttribute = 0,
  kNormalAttribute = 1,
  kColorAttribute = 2,
  kWorldAttribute = 3,  // a mat4: four vec4 columns at 3, 4, 5, 6
  kInstanceColorAttribute = 7,
  kPatternColorAttribute = 8,
  kSurfaceAttribute = 9,
  kEmissionAttribute = 10,
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // Binds the vertex array of `mesh` (uploading it on first use), with its per-instance
  // attributes reading InstanceData from `instanceBuffer` starting at instance `firstInstance`.
  // Returns the number of indices to draw.
  GLsizei Bind(const engine::Mesh& mesh, GLuint instanceBuffer, uint32_t firstInstance);

  // Frees entries not bound during the last `maxIdleFrames` calls of EndFrame.
  void EndFrame(uint64_t maxIdleFrames = 600);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    // What the address held when uploaded, to tell a reused address.
    const void* vertexData = nullptr;
    size_t vertexCount = 0;
    uint64_t lastUsed = 0;
  };
  Entry Upload(const engine::Mesh& mesh);
  static void Free(Entry& entry);

  std::unordered_map<const engine::Mesh*, Entry> entries_;
  uint64_t frame_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
