#include "platform/render/mesh_builder.h"

#include "platform/log/log.h"
#include "platform/scene/euler.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCircleSegments = 24;
constexpr int kBevelSegments = 4;
constexpr int kMaxSegments = 256;

// Appends the geometry of one shape, in the shape's own space, to the builder's scratch lists.
class ShapeWriter {
 public:
  ShapeWriter(std::vector<glm::vec3>& positions, std::vector<glm::vec3>& normals,
              std::vector<uint32_t>& indices)
      : positions_(positions), normals_(normals), indices_(indices) {}

  uint32_t Vertex(const glm::vec3& p, const glm::vec3& n) {
    positions_.push_back(p);
    normals_.push_back(n);
    return static_cast<uint32_t>(positions_.size() - 1);
  }
  uint32_t vertexCount() const { return static_cast<uint32_t>(positions_.size()); }

  // (a, b, c) turn about the outward normal by the right-hand rule, which is how the shapes
  // below are worked out; they are stored the other way round, as Mesh winds its triangles.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { indices_.insert(indices_.end(), {a, c, b}); }
  // (a, b, c, d) go round the quad the same way.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A planar face with its own vertices and its face normal.
  void FlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    Triangle(Vertex(a, n), Vertex(b, n), Vertex(c, n));
  }
  void FlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
    Quad(Vertex(a, n), Vertex(b, n), Vertex(c, n), Vertex(d, n));
  }
  // Scales the shape by `s`, keeping the normals perpendicular to the surface.
  void Stretch(const glm::vec3& s) {
    for (auto& p : positions_) p *= s;
    for (auto& n : normals_) n = glm::normalize(n / s);
  }

 private:
  std::vector<glm::vec3>& positions_;
  std::vector<glm::vec3>& normals_;
  std::vector<uint32_t>& indices_;
};

int CircleSegments(const MeshPart& part, int minimum) {
  int s = part.segments > 0 ? part.segments : kCircleSegments;
  return std::clamp(s, minimum, kMaxSegments);
}

// Unit direction in the x-z plane at angle `a` (radians), turning from +x towards +z.
glm::vec3 Around(float a) {
  return {std::cos(a), 0.0f, std::sin(a)};
}

// Stops along one axis of a box face, from -half to +half: the flat middle, and `steps` steps
// over the half of each rounded edge that belongs to this face (the neighbouring face draws the
// other half). The tangent spacing makes the steps even in angle.
void AxisStops(float half, float radius, int steps, std::vector<float>& out) {
  out.clear();
  if (radius <= 0.0f) {
    out = {-half, half};
    return;
  }
  float inner = half - radius;
  auto rounded = [&](int k) {
    return k == steps ? half
                      : inner + radius * std::tan(static_cast<float>(k) * (kPi / 4.0f) /
                                                  static_cast<float>(steps));
  };
  for (int k = steps; k >= 1; --k) out.push_back(-rounded(k));
  out.push_back(-inner);
  if (inner > 0.0f) out.push_back(inner);
  for (int k = 1; k <= steps; ++k) out.push_back(rounded(k));
}

void WriteRoundedBox(ShapeWriter& w, const glm::vec3& size, float radius, int steps) {
  glm::vec3 half = size * 0.5f;
  glm::vec3 inner = half - glm::vec3(radius);
  std::vector<float> stops[3];
  for (int a = 0; a < 3; ++a) AxisStops(half[a], radius, steps, stops[a]);
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      // Tangent axes with cross(u, v) along the outward normal.
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      if (sign < 0.0f) std::swap(u, v);
      glm::vec3 faceNormal(0.0f);
      faceNormal[axis] = sign;
      const auto& su = stops[u];
      const auto& sv = stops[v];
      uint32_t base = w.vertexCount();
      for (float pv : sv) {
        for (float pu : su) {
          glm::vec3 p;
          p[axis] = sign * half[axis];
          p[u] = pu;
          p[v] = pv;
          glm::vec3 core = glm::clamp(p, -inner, inner);
          glm::vec3 out = p - core;
          float len = glm::length(out);
          if (len > 1e-6f) {
            glm::vec3 n = out / len;
            w.Vertex(core + n * radius, n);
          } else {
            w.Vertex(p, faceNormal);
          }
        }
      }
      uint32_t nu = static_cast<uint32_t>(su.size());
      for (uint32_t j = 0; j + 1 < sv.size(); ++j)
        for (uint32_t i = 0; i + 1 < nu; ++i) {
          uint32_t a = base + j * nu + i;
          w.Quad(a, a + 1, a + 1 + nu, a + nu);
        }
    }
  }
}

// Rows of points on circles around y, stitched into a surface. Each row has `segments` + 1
// points (the seam is doubled so that it can carry its own normals). A row of radius 0 is a
// pole: its triangles to the next row collapse into one.
struct Row {
  float y;
  float radius;
  float normalY;  // normal = (radial * normalRadial, normalY)
  float normalRadial;
};

void WriteRows(ShapeWriter& w, const std::vector<Row>& rows, int segments) {
  uint32_t stride = static_cast<uint32_t>(segments) + 1;
  uint32_t base = w.vertexCount();
  for (const Row& r : rows)
    for (int j = 0; j <= segments; ++j) {
      glm::vec3 radial = Around(2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments));
      w.Vertex(radial * r.radius + glm::vec3(0.0f, r.y, 0.0f),
               glm::normalize(radial * r.normalRadial + glm::vec3(0.0f, r.normalY, 0.0f)));
    }
  for (uint32_t i = 0; i + 1 < rows.size(); ++i) {
    bool topPole = rows[i].radius == 0.0f;
    bool bottomPole = rows[i + 1].radius == 0.0f;
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      // Rows run downwards: around (a to b) and then down (a to d) span the outward normal.
      uint32_t a = base + i * stride + j, b = a + 1;
      uint32_t d = a + stride, c = d + 1;
      if (!topPole) w.Triangle(a, b, c);
      if (!bottomPole) w.Triangle(a, c, d);
    }
  }
}

void WriteSphere(ShapeWriter& w, const MeshPart& part) {
  int segments = CircleSegments(part, 3);
  int rings = std::max(2, segments / 2);
  std::vector<Row> rows;
  for (int i = 0; i <= rings; ++i) {
    float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
    float s = i == 0 || i == rings ? 0.0f : std::sin(phi);
    rows.push_back({0.5f * std::cos(phi), 0.5f * s, std::cos(phi), s});
  }
  WriteRows(w, rows, segments);
  w.Stretch(part.size);
}

void WriteCapsule(ShapeWriter& w, const MeshPart& part) {
  int segments = CircleSegments(part, 3);
  int quarter = std::max(2, segments / 4);
  float radius = part.size.x * 0.5f;
  float halfCylinder = std::max(part.size.y * 0.5f - radius, 0.0f);
  std::vector<Row> rows;
  for (int half = 0; half < 2; ++half) {
    // Skip the second equator when there is no cylinder between the caps.
    for (int i = half == 1 && halfCylinder == 0.0f ? 1 : 0; i <= quarter; ++i) {
      float phi = (kPi / 2.0f) * (static_cast<float>(half * quarter + i) / quarter);
      bool pole = (half == 0 && i == 0) || (half == 1 && i == quarter);
      float s = pole ? 0.0f : std::sin(phi);
      float offset = half == 0 ? halfCylinder : -halfCylinder;
      rows.push_back({offset + radius * std::cos(phi), radius * s, std::cos(phi), s});
    }
  }
  WriteRows(w, rows, segments);
  w.Stretch({1.0f, 1.0f, part.size.z / part.size.x});
}

// A flat disc at height y facing up (+1) or down (-1), fanned from its centre.
void WriteDisc(ShapeWriter& w, const std::vector<glm::vec3>& ring, float y, float facing) {
  glm::vec3 n(0.0f, facing, 0.0f);
  uint32_t centre = w.vertexCount();
  w.Vertex({0.0f, y, 0.0f}, n);
  uint32_t first = w.vertexCount();
  for (const glm::vec3& p : ring) w.Vertex({p.x, y, p.z}, n);
  uint32_t count = static_cast<uint32_t>(ring.size());
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t p = first + k, q = first + (k + 1) % count;
    // The ring turns from +x towards +z, which is clockwise about +y by the right-hand rule.
    if (facing > 0.0f) {
      w.Triangle(centre, q, p);
    } else {
      w.Triangle(centre, p, q);
    }
  }
}

std::vector<glm::vec3> CirclePoints(int segments, float radius, float startAngle) {
  std::vector<glm::vec3> ring;
  for (int j = 0; j < segments; ++j)
    ring.push_back(
        Around(startAngle + 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments)) *
        radius);
  return ring;
}

void WriteCylinder(ShapeWriter& w, const MeshPart& part) {
  int segments = CircleSegments(part, 3);
  WriteRows(w, {{0.5f, 0.5f, 0.0f, 1.0f}, {-0.5f, 0.5f, 0.0f, 1.0f}}, segments);
  std::vector<glm::vec3> ring = CirclePoints(segments, 0.5f, 0.0f);
  WriteDisc(w, ring, 0.5f, 1.0f);
  WriteDisc(w, ring, -0.5f, -1.0f);
  w.Stretch(part.size);
}

void WriteCone(ShapeWriter& w, const MeshPart& part) {
  int segments = CircleSegments(part, 3);
  // Side normal of a cone of radius 0.5 and height 1: (radial * 1, 0.5), normalised.
  uint32_t base = w.vertexCount();
  for (int j = 0; j <= segments; ++j) {
    glm::vec3 radial = Around(2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments));
    w.Vertex(radial * 0.5f + glm::vec3(0.0f, -0.5f, 0.0f),
             glm::normalize(radial + glm::vec3(0.0f, 0.5f, 0.0f)));
  }
  for (int j = 0; j < segments; ++j) {
    // One tip vertex per segment, with the normal of the segment's middle.
    glm::vec3 radial =
        Around(2.0f * kPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(segments));
    uint32_t tip =
        w.Vertex({0.0f, 0.5f, 0.0f}, glm::normalize(radial + glm::vec3(0.0f, 0.5f, 0.0f)));
    uint32_t p = base + static_cast<uint32_t>(j);
    w.Triangle(p, tip, p + 1);
  }
  WriteDisc(w, CirclePoints(segments, 0.5f, 0.0f), -0.5f, -1.0f);
  w.Stretch(part.size);
}

void WriteTorus(ShapeWriter& w, const MeshPart& part) {
  int segments = CircleSegments(part, 3);
  int tubeSegments = std::max(3, segments / 2);
  float tube = part.size.y * 0.5f;
  float ring = part.size.x * 0.5f - tube;
  uint32_t stride = static_cast<uint32_t>(segments) + 1;
  uint32_t base = w.vertexCount();
  for (int i = 0; i <= tubeSegments; ++i) {
    float beta = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(tubeSegments);
    for (int j = 0; j <= segments; ++j) {
      glm::vec3 radial = Around(2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments));
      glm::vec3 n = radial * std::cos(beta) + glm::vec3(0.0f, std::sin(beta), 0.0f);
      w.Vertex(radial * ring + n * tube, n);
    }
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(tubeSegments); ++i)
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      uint32_t a = base + i * stride + j;
      // Along the tube (i) and then around the ring (j) span the outward normal.
      w.Quad(a, a + stride, a + stride + 1, a + 1);
    }
  w.Stretch({1.0f, 1.0f, part.size.z / part.size.x});
}

void WriteWedge(ShapeWriter& w, const MeshPart& part) {
  const glm::vec3 fl0(-0.5f, -0.5f, -0.5f), fr0(0.5f, -0.5f, -0.5f);
  const glm::vec3 bl0(-0.5f, -0.5f, 0.5f), br0(0.5f, -0.5f, 0.5f);
  const glm::vec3 bl1(-0.5f, 0.5f, 0.5f), br1(0.5f, 0.5f, 0.5f);
  w.FlatQuad(fl0, fr0, br0, bl0);  // bottom
  w.FlatQuad(bl0, br0, br1, bl1);  // back
  w.FlatQuad(fl0, bl1, br1, fr0);  // slope
  w.FlatTriangle(fl0, bl0, bl1);   // left
  w.FlatTriangle(fr0, br1, br0);   // right
  w.Stretch(part.size);
}

void WritePrism(ShapeWriter& w, const std::vector<glm::vec3>& outline, const glm::vec3& size) {
  size_t count = outline.size();
  const glm::vec3 up(0.0f, 0.5f, 0.0f);
  for (size_t k = 0; k < count; ++k) {
    const glm::vec3& p = outline[k];
    const glm::vec3& q = outline[(k + 1) % count];
    w.FlatQuad(p - up, p + up, q + up, q - up);
  }
  WriteDisc(w, outline, 0.5f, 1.0f);
  WriteDisc(w, outline, -0.5f, -1.0f);
  w.Stretch(size);
}

std::vector<glm::vec3> StarOutline(const MeshPart& part) {
  std::vector<glm::vec3> outline;
  int corners = part.points * 2;
  for (int k = 0; k < corners; ++k) {
    float radius = k % 2 == 0 ? 0.5f : 0.5f * part.innerRadius;
    float a = kPi / 2.0f + 2.0f * kPi * static_cast<float>(k) / static_cast<float>(corners);
    outline.push_back(Around(a) * radius);
  }
  return outline;
}

void WritePlane(ShapeWriter& w, const MeshPart& part) {
  w.FlatQuad({-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f});
  w.Stretch({part.size.x, 1.0f, part.size.z});
}

void WriteShape(ShapeWriter& w, const MeshPart& part) {
  switch (part.shape) {
    case MeshShape::Box:
      return WriteRoundedBox(w, part.size, 0.0f, 0);
    case MeshShape::RoundedBox: {
      float radius = std::min(part.bevel, 0.5f * std::min({part.size.x, part.size.y, part.size.z}));
      int segments = part.segments > 0 ? part.segments : kBevelSegments;
      return WriteRoundedBox(w, part.size, radius, std::clamp(segments / 2, 1, kMaxSegments));
    }
    case MeshShape::Sphere:
      return WriteSphere(w, part);
    case MeshShape::Cylinder:
      return WriteCylinder(w, part);
    case MeshShape::Cone:
      return WriteCone(w, part);
    case MeshShape::Capsule:
      return WriteCapsule(w, part);
    case MeshShape::Torus:
      return WriteTorus(w, part);
    case MeshShape::Wedge:
      return WriteWedge(w, part);
    case MeshShape::HexPrism:
      return WritePrism(w, CirclePoints(6, 0.5f, 0.0f), part.size);
    case MeshShape::StarPrism:
      return WritePrism(w, StarOutline(part), part.size);
    case MeshShape::Plane:
      return WritePlane(w, part);
  }
}

}  // namespace

std::span<const JsonEnumName<MeshShape>> MeshShapeNames() {
  static constexpr JsonEnumName<MeshShape> kNames[] = {
      {"box", MeshShape::Box},           {"roundedBox", MeshShape::RoundedBox},
      {"sphere", MeshShape::Sphere},     {"cylinder", MeshShape::Cylinder},
      {"cone", MeshShape::Cone},         {"capsule", MeshShape::Capsule},
      {"torus", MeshShape::Torus},       {"wedge", MeshShape::Wedge},
      {"hexPrism", MeshShape::HexPrism}, {"starPrism", MeshShape::StarPrism},
      {"plane", MeshShape::Plane}};
  return kNames;
}

std::string_view MeshShapeName(MeshShape shape) {
  for (const auto& n : MeshShapeNames())
    if (n.value == shape) return n.name;
  return "?";
}

std::string MeshPartProblem(const MeshPart& part) {
  bool plane = part.shape == MeshShape::Plane;
  if (!(part.size.x > 0.0f) || !(part.size.z > 0.0f) || (!plane && !(part.size.y > 0.0f)))
    return "size: every extent must be above 0";
  if (part.shape == MeshShape::Torus && !(part.size.y < part.size.x))
    return "size: a torus's tube (y) must be thinner than the ring (x)";
  if (part.segments < 0 || part.segments > kMaxSegments)
    return Concat("segments: must be in [0, ", kMaxSegments, "]");
  if (part.shape == MeshShape::RoundedBox && !(part.bevel >= 0.0f))
    return "bevel: must be at least 0";
  if (part.shape == MeshShape::StarPrism && (part.points < 3 || part.points > kMaxSegments))
    return Concat("points: must be in [3, ", kMaxSegments, "]");
  if (part.shape == MeshShape::StarPrism && !(part.innerRadius > 0.0f && part.innerRadius <= 1.0f))
    return "innerRadius: must be above 0 and at most 1";
  return {};
}

MeshBuilder& MeshBuilder::Add(const MeshPart& part) {
  if (std::string problem = MeshPartProblem(part); !problem.empty()) {
    log::Error("MeshBuilder: ", MeshShapeName(part.shape), " part skipped: ", problem);
    return *this;
  }
  positions_.clear();
  normals_.clear();
  indices_.clear();
  ShapeWriter writer(positions_, normals_, indices_);
  WriteShape(writer, part);

  glm::quat rotation = EulerToQuat(part.rotation);
  auto place = [&](uint32_t i) {
    return MeshVertex{rotation * positions_[i] + part.position, rotation * normals_[i], part.color};
  };
  uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
  if (part.normals == MeshNormals::Smooth) {
    for (uint32_t i = 0; i < positions_.size(); ++i) mesh_.vertices.push_back(place(i));
    for (uint32_t i : indices_) mesh_.indices.push_back(base + i);
    return *this;
  }
  // Flat: three vertices of its own per triangle, with the triangle's outward normal.
  for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
    MeshVertex v[3] = {place(indices_[t]), place(indices_[t + 1]), place(indices_[t + 2])};
    glm::vec3 face = glm::cross(v[2].position - v[0].position, v[1].position - v[0].position);
    float len = glm::length(face);
    glm::vec3 n = len > 0.0f ? face / len : glm::normalize(v[0].normal + v[1].normal + v[2].normal);
    for (MeshVertex& vertex : v) {
      vertex.normal = n;
      mesh_.indices.push_back(static_cast<uint32_t>(mesh_.vertices.size()));
      mesh_.vertices.push_back(vertex);
    }
  }
  return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) {
  auto mesh = std::make_shared<Mesh>(std::move(mesh_));
  mesh->name = std::move(name);
  mesh_ = Mesh{};
  return mesh;
}

}  // namespace engine
