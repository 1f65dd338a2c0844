#if BRICK_HAVE_APP

#include "app/mesh_cache.h"

#include "app/frame/instance_batches.h"
#include "platform/render/mesh.h"

#include <cstddef>

namespace brick::app {
namespace {

const void* Offset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

MeshCache::~MeshCache() {
  for (auto& [mesh, entry] : entries_) Free(entry);
}

MeshCache::Entry MeshCache::Upload(const engine::Mesh& mesh) {
  Entry e;
  e.indexCount = static_cast<GLsizei>(mesh.indices.size());
  e.vertexData = mesh.vertices.data();
  e.vertexCount = mesh.vertices.size();
  glGenVertexArrays(1, &e.vao);
  glGenBuffers(1, &e.vertexBuffer);
  glGenBuffers(1, &e.indexBuffer);
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(engine::MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = sizeof(engine::MeshVertex);
  glEnableVertexAttribArray(kPositionAttribute);
  glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                        Offset(offsetof(engine::MeshVertex, position)));
  glEnableVertexAttribArray(kNormalAttribute);
  glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                        Offset(offsetof(engine::MeshVertex, normal)));
  glEnableVertexAttribArray(kColorAttribute);
  glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                        Offset(offsetof(engine::MeshVertex, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(kWorldAttribute + i);
    glVertexAttribDivisor(kWorldAttribute + i, 1);
  }
  for (GLuint a :
       {kInstanceColorAttribute, kPatternColorAttribute, kSurfaceAttribute, kEmissionAttribute}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  return e;
}

void MeshCache::Free(Entry& entry) {
  glDeleteVertexArrays(1, &entry.vao);
  glDeleteBuffers(1, &entry.vertexBuffer);
  glDeleteBuffers(1, &entry.indexBuffer);
  entry = Entry{};
}

GLsizei MeshCache::Bind(const engine::Mesh& mesh, GLuint instanceBuffer, uint32_t firstInstance) {
  auto it = entries_.find(&mesh);
  if (it != entries_.end() && (it->second.vertexData != mesh.vertices.data() ||
                               it->second.vertexCount != mesh.vertices.size())) {
    Free(it->second);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) it = entries_.emplace(&mesh, Upload(mesh)).first;
  Entry& e = it->second;
  e.lastUsed = frame_;
  glBindVertexArray(e.vao);
  // Instance attributes are re-pointed per draw: base instances are not in GL 3.3 or GLES 3.0.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  constexpr GLsizei stride = sizeof(InstanceData);
  size_t base = static_cast<size_t>(firstInstance) * sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(kWorldAttribute + i, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(InstanceData, world) + i * sizeof(glm::vec4)));
  }
  auto point = [&](GLuint attribute, size_t offset) {
    glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offset));
  };
  point(kInstanceColorAttribute, offsetof(InstanceData, color));
  point(kPatternColorAttribute, offsetof(InstanceData, patternColor));
  point(kSurfaceAttribute, offsetof(InstanceData, surface));
  point(kEmissionAttribute, offsetof(InstanceData, emission));
  return e.indexCount;
}

void MeshCache::EndFrame(uint64_t maxIdleFrames) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > maxIdleFrames) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  ++frame_;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
