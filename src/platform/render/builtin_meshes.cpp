/*
 * Turns each built-in name into a shape made by MeshBuilder. The first lookup builds the whole
 * table in one go and later lookups only search it, so callers asking for the same name share one
 * mesh object.
 */
#include "platform/render/builtin_meshes.h"

#include "platform/render/mesh_builder.h"

#include <map>
#include <string>

namespace engine {
namespace {

std::shared_ptr<const Mesh> Build(const char* name, MeshShape shape, glm::vec3 size) {
  MeshBuilder builder;
  builder.Add({.shape = shape, .size = size});
  return builder.Build(name);
}

// A function-local static is initialised once even when threads race to the first call. The
// std::less<> comparator lets BuiltinMesh search with a string_view without making a std::string.
const std::map<std::string, std::shared_ptr<const Mesh>, std::less<>>& Meshes() {
  static const std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes = [] {
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> m;
    auto add = [&](const char* name, MeshShape shape, glm::vec3 size) {
      m.emplace(name, Build(name, shape, size));
    };
    add("Builtin/Cube", MeshShape::Box, {1, 1, 1});
    add("Builtin/Sphere", MeshShape::Sphere, {1, 1, 1});
    add("Builtin/Cylinder", MeshShape::Cylinder, {1, 1, 1});
    add("Builtin/Cone", MeshShape::Cone, {1, 1, 1});
    add("Builtin/Capsule", MeshShape::Capsule, {1, 2, 1});
    add("Builtin/Plane", MeshShape::Plane, {1, 0, 1});
    return m;
  }();
  return meshes;
}

}  // namespace

std::shared_ptr<const Mesh> BuiltinMesh(std::string_view name) {
  const auto& meshes = Meshes();
  auto it = meshes.find(name);
  return it == meshes.end() ? nullptr : it->second;
}

}  // namespace engine
