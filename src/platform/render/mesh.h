// Triangle meshes, as data: what renderers draw and what convex mesh colliders are built from.
//
// A mesh is immutable once built and shared by every object that shows it (through
// std::shared_ptr<const Mesh>); give an object another mesh by replacing its pointer.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  // Multiplied with the material colour; white keeps the material's colour.
  glm::vec4 color{1.0f};
};

class Mesh {
 public:
  // Resource name, for logs ("Mesh/brick3").
  std::string name;
  std::vector<MeshVertex> vertices;
  // Three indices per triangle, counter-clockwise seen from outside.
  std::vector<uint32_t> indices;

  size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace engine
