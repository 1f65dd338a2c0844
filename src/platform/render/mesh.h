// Triangle meshes, as data: what renderers draw and what convex mesh colliders are built from.
//
// A mesh is immutable once built and shared by every object that shows it (through
// std::shared_ptr<const Mesh>); give an object another mesh by replacing its pointer. Meshes
// are built from primitives by MeshBuilder, or read from a mesh file by Mesh::FromJson.
//
// Winding: three indices per triangle, counter-clockwise as seen from outside the mesh, with
// the screen's x to the right and y up. In this left-handed world that means the plain cross
// product cross(b - a, c - a) of a triangle (a, b, c) points into the mesh; its outward face
// normal is cross(c - a, b - a). An OpenGL front end culls back faces with its default
// counter-clockwise front faces.
#pragma once

#include "platform/resources/resources.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct MeshVertex {
  glm::vec3 position{0.0f};
  // Unit length, pointing out of the surface.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  // Multiplied with the material colour; white keeps the material's colour.
  glm::vec4 color{1.0f};
};

class Mesh {
 public:
  // Resource name, for logs ("Mesh/brick3").
  std::string name;
  std::vector<MeshVertex> vertices;
  // Three indices per triangle, wound as the banner above says.
  std::vector<uint32_t> indices;

  size_t triangleCount() const { return indices.size() / 3; }

  // Builds a mesh from a mesh file:
  //   {"normals": "smooth" | "flat",          optional, the default of every part
  //    "parts": [{"shape": "box", "size": [x, y, z], "position": [x, y, z],
  //               "rotation": [x, y, z], "color": [r, g, b(, a)] | "#rrggbb", ...}, ...]}
  // with the part fields of MeshPart (mesh_builder.h). Returns null and sets `error` to a
  // message naming the field ("parts[1].size: expected 3 numbers") when the file is bad. The
  // caller names the mesh.
  static std::shared_ptr<Mesh> FromJson(const nlohmann::json& json, std::string& error);
};

// Loads "Mesh" assets by resource path for templates and code (Resources::LoadAsset).
template <>
struct AssetLoader<Mesh> {
  static std::shared_ptr<const Mesh> Load(const nlohmann::json& data, ErrorReporter& errors);
};

}  // namespace engine
