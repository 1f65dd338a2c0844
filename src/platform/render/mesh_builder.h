// Building meshes from primitives: each part is a shape with a size, a placement in the mesh and
// a vertex colour, and all parts merge into one Mesh, so a character part or a brick style is
// drawn as one mesh.
//
// Every shape is centred on its own origin and fills the box `size` (x, y, z in mesh units):
//   Box         a cuboid.
//   RoundedBox  a cuboid whose edges and corners are rounded with radius `bevel`.
//   Sphere      an ellipsoid touching the box's faces.
//   Cylinder    along y; its circle fills x and z.
//   Cone        along y, its base at the bottom and its tip at the top.
//   Capsule     along y: a cylinder with half-sphere caps, of diameter x and total height y
//               (at least x); z stretches it.
//   Torus       a ring lying in the x-z plane: outer diameter x (and z), tube diameter y.
//   Wedge       a ramp: full height at the back (+z), rising from the front bottom edge (-z).
//   HexPrism    along y; its corners lie on the circle that fills x and z.
//   StarPrism   along y; a star of `points` tips on the circle that fills x and z, with the
//               inner corners at `innerRadius` times that circle; one tip points to +z.
//   Plane       a single-sided quad in the x-z plane facing +y; size y is ignored.
// The part then turns by `rotation` (Euler degrees, the game's convention) and moves to
// `position`.
//
// Normals: Smooth gives each shape its natural normals (curved surfaces shade smoothly, edges
// stay sharp); Flat gives every triangle its own face normal, for a faceted look.
#pragma once

#include "platform/render/json_fields.h"
#include "platform/render/mesh.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class MeshShape {
  Box,
  RoundedBox,
  Sphere,
  Cylinder,
  Cone,
  Capsule,
  Torus,
  Wedge,
  HexPrism,
  StarPrism,
  Plane
};

enum class MeshNormals { Smooth, Flat };

// One primitive of a mesh. Fields with a meaning for some shapes only are ignored by the rest.
struct MeshPart {
  MeshShape shape = MeshShape::Box;
  // Extents in mesh units; every component above 0 (but y of a Plane).
  glm::vec3 size{1.0f};
  glm::vec3 position{0.0f};
  // Euler angles in degrees: z, then x, then y.
  glm::vec3 rotation{0.0f};
  // Vertex colour, multiplied with the material's colour.
  glm::vec4 color{1.0f};
  MeshNormals normals = MeshNormals::Smooth;
  // Steps around curved shapes; 0 picks the shape's default (24 around a circle, 4 around a
  // rounded edge). Clamped to what the shape needs at least.
  int segments = 0;
  // RoundedBox: radius of the rounded edges, clamped to half the smallest extent.
  float bevel = 0.1f;
  // StarPrism: number of tips (at least 3) and the inner corners' share of the outer radius.
  int points = 5;
  float innerRadius = 0.5f;
};

class MeshBuilder {
 public:
  // Appends one part. A part with a size component of 0 or less (but a Plane's y) is logged as
  // an error and skipped.
  MeshBuilder& Add(const MeshPart& part);

  size_t vertexCount() const { return mesh_.vertices.size(); }
  size_t indexCount() const { return mesh_.indices.size(); }

  // The merged mesh of every part added so far, named `name`. The builder is empty afterwards.
  std::shared_ptr<Mesh> Build(std::string name = {});

 private:
  Mesh mesh_;
  // Scratch geometry of the part being added, in the shape's own space; reused between parts.
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<uint32_t> indices_;
};

// Why `part` cannot be built, starting with the field at fault ("size: every extent must be
// above 0"); empty when it can.
std::string MeshPartProblem(const MeshPart& part);

// Shape names as mesh files write them: "box", "roundedBox", "sphere", "cylinder", "cone",
// "capsule", "torus", "wedge", "hexPrism", "starPrism", "plane".
std::span<const JsonEnumName<MeshShape>> MeshShapeNames();
std::string_view MeshShapeName(MeshShape shape);

}  // namespace engine
