#include "platform/render/mesh_builder.h"

#include "platform/log/log.h"
#include "platform/render/builtin_meshes.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <ostream>
#include <string>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Volume enclosed by the mesh, positive when every triangle faces outwards as Mesh winds them
// (the outward normal of a stored (a, b, c) is cross(c - a, b - a)).
float SignedVolume(const Mesh& mesh) {
  double v = 0.0;
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const glm::vec3& a = mesh.vertices[mesh.indices[t]].position;
    const glm::vec3& b = mesh.vertices[mesh.indices[t + 1]].position;
    const glm::vec3& c = mesh.vertices[mesh.indices[t + 2]].position;
    v += glm::dot(a, glm::cross(c, b)) / 6.0;
  }
  return static_cast<float>(v);
}

struct Bounds {
  glm::vec3 min{1e9f};
  glm::vec3 max{-1e9f};
};

Bounds BoundsOf(const Mesh& mesh) {
  Bounds b;
  for (const MeshVertex& v : mesh.vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

// Checks what every mesh must satisfy: indices in range, unit normals, and each triangle's
// face pointing the way its vertex normals say.
void ExpectWellFormed(const Mesh& mesh, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
  for (const MeshVertex& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  int inverted = 0;
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[t]];
    const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
    glm::vec3 face = glm::cross(c.position - a.position, b.position - a.position);
    ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << t / 3;
    if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f) ++inverted;
  }
  EXPECT_EQ(inverted, 0);
}

struct ShapeCase {
  MeshShape shape;
  glm::vec3 size;
  float volume;     // of the ideal shape
  float tolerance;  // share of the volume the tessellation may miss
  bool fillsBox;    // its bounds are exactly +-size / 2
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << MeshShapeName(c.shape);
}

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, AreClosedOutwardFacingAndSized) {
  const ShapeCase& c = GetParam();
  for (MeshNormals normals : {MeshNormals::Smooth, MeshNormals::Flat}) {
    MeshBuilder builder;
    builder.Add({.shape = c.shape, .size = c.size, .normals = normals, .bevel = 0.25f});
    std::shared_ptr<Mesh> mesh = builder.Build("m");
    std::string what =
        std::string(MeshShapeName(c.shape)) + (normals == MeshNormals::Flat ? " flat" : " smooth");
    ExpectWellFormed(*mesh, what);
    EXPECT_NEAR(SignedVolume(*mesh), c.volume, c.volume * c.tolerance) << what;
    if (c.fillsBox) {
      Bounds b = BoundsOf(*mesh);
      EXPECT_NEAR(glm::length(b.min + c.size * 0.5f), 0.0f, 1e-4f) << what;
      EXPECT_NEAR(glm::length(b.max - c.size * 0.5f), 0.0f, 1e-4f) << what;
    }
  }
}

// Ideal volumes; tessellated curves fall a little short of them.
INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshShapes,
    ::testing::Values(
        ShapeCase{MeshShape::Box, {1, 2, 3}, 6.0f, 1e-5f, true},
        // 2 x 1 x 1 rounded by 0.25: an inner box of a, b, c = 1.5, 0.5, 0.5 grown by a ball of
        // radius r, abc + 2r(ab + bc + ca) + pi r^2 (a + b + c) + 4/3 pi r^3.
        ShapeCase{MeshShape::RoundedBox,
                  {2, 1, 1},
                  0.375f + 0.5f * 1.75f + kPi * 0.0625f * 2.5f + 4.0f / 3.0f * kPi * 0.015625f,
                  0.01f,
                  true},
        ShapeCase{MeshShape::Sphere, {1, 2, 1}, kPi / 6.0f * 2.0f, 0.03f, true},
        ShapeCase{MeshShape::Cylinder, {1, 2, 1}, kPi / 4.0f * 2.0f, 0.02f, true},
        ShapeCase{MeshShape::Cone, {2, 1, 2}, kPi / 3.0f, 0.02f, true},
        // Radius 0.5: a sphere plus a cylinder of length 1.
        ShapeCase{MeshShape::Capsule, {1, 2, 1}, kPi / 6.0f + kPi / 4.0f, 0.04f, true},
        // Ring radius 0.75, tube radius 0.25.
        ShapeCase{MeshShape::Torus, {2, 0.5f, 2}, 2.0f * kPi* kPi * 0.75f * 0.0625f, 0.08f, true},
        ShapeCase{MeshShape::Wedge, {1, 2, 4}, 4.0f, 1e-5f, true},
        // Circumradius 1, height 2.
        ShapeCase{MeshShape::HexPrism, {2, 2, 2}, 1.5f * std::sqrt(3.0f) * 2.0f, 1e-5f, false},
        // Five tips on radius 0.5, inner corners on 0.25: ten triangles of two radii at 36 deg.
        ShapeCase{MeshShape::StarPrism,
                  {1, 1, 1},
                  10.0f * 0.5f * 0.5f * 0.25f * 0.58778525f,
                  1e-4f,
                  false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) {
      return std::string(MeshShapeName(info.param.shape));
    });

TEST(MeshBuilder, BoxHasFourVerticesPerFaceAndFlatNormalsSplitEveryTriangle) {
  MeshBuilder smooth;
  smooth.Add({.shape = MeshShape::Box});
  std::shared_ptr<Mesh> box = smooth.Build();
  EXPECT_EQ(box->vertices.size(), 24u);
  EXPECT_EQ(box->indices.size(), 36u);

  MeshBuilder flat;
  flat.Add({.shape = MeshShape::Sphere, .normals = MeshNormals::Flat, .segments = 8});
  std::shared_ptr<Mesh> sphere = flat.Build();
  // 8 segments, 4 rings: two triangles per cell except one at each pole.
  EXPECT_EQ(sphere->triangleCount(), 8u * 4u * 2u - 2u * 8u);
  EXPECT_EQ(sphere->vertices.size(), sphere->indices.size());
}

TEST(MeshBuilder, PlaneIsOneQuadFacingUp) {
  MeshBuilder builder;
  builder.Add({.shape = MeshShape::Plane, .size = {4, 0, 2}});
  std::shared_ptr<Mesh> plane = builder.Build();
  ExpectWellFormed(*plane, "plane");
  EXPECT_EQ(plane->triangleCount(), 2u);
  for (const MeshVertex& v : plane->vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  Bounds b = BoundsOf(*plane);
  EXPECT_EQ(b.min, glm::vec3(-2, 0, -1));
  EXPECT_EQ(b.max, glm::vec3(2, 0, 1));
}

TEST(MeshBuilder, MergesPartsWithTheirPlacementAndColours) {
  const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
  MeshBuilder builder;
  builder.Add({.shape = MeshShape::Box, .color = red});
  size_t firstVertices = builder.vertexCount();
  // Two units tall, lying on its side (turned 90 degrees about z), two units to the right.
  builder.Add({.shape = MeshShape::Box,
               .size = {1, 2, 1},
               .position = {2, 0, 0},
               .rotation = {0, 0, 90},
               .color = blue});
  std::shared_ptr<Mesh> mesh = builder.Build("Mesh/two");
  EXPECT_EQ(mesh->name, "Mesh/two");
  EXPECT_EQ(builder.vertexCount(), 0u);
  ASSERT_EQ(mesh->vertices.size(), 2 * firstVertices);
  for (size_t i = 0; i < mesh->vertices.size(); ++i)
    ASSERT_EQ(mesh->vertices[i].color, i < firstVertices ? red : blue) << i;
  // The second part's triangles use the second part's vertices only.
  for (size_t t = 36; t < mesh->indices.size(); ++t) EXPECT_GE(mesh->indices[t], firstVertices);

  Mesh second;
  second.vertices.assign(mesh->vertices.begin() + static_cast<long>(firstVertices),
                         mesh->vertices.end());
  Bounds b = BoundsOf(second);
  EXPECT_NEAR(b.min.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.max.x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.max.y, 0.5f, 1e-5f);
  ExpectWellFormed(*mesh, "merged");
}

TEST(MeshBuilder, SkipsAndLogsAPartThatCannotBeBuilt) {
  ScopedLogCapture log;
  MeshBuilder builder;
  builder.Add({.shape = MeshShape::Box, .size = {1, 0, 1}});
  builder.Add({.shape = MeshShape::Torus, .size = {1, 1, 1}});
  EXPECT_EQ(builder.vertexCount(), 0u);
  EXPECT_EQ(log->Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log->Contains("size: every extent must be above 0"));
}

TEST(BuiltinMesh, NamesTheUnitShapesAndSharesThem) {
  std::shared_ptr<const Mesh> cube = BuiltinMesh("Builtin/Cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube, BuiltinMesh("Builtin/Cube"));
  EXPECT_EQ(cube->name, "Builtin/Cube");
  EXPECT_NEAR(SignedVolume(*cube), 1.0f, 1e-5f);
  for (const char* name :
       {"Builtin/Sphere", "Builtin/Cylinder", "Builtin/Cone", "Builtin/Capsule", "Builtin/Plane"})
    EXPECT_NE(BuiltinMesh(name), nullptr) << name;
  EXPECT_EQ(BuiltinMesh("Builtin/Teapot"), nullptr);
}

}  // namespace
}  // namespace engine
