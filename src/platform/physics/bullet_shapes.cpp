#include "platform/physics/bullet_shapes.h"

#include "platform/log/log.h"

#include <LinearMath/btConvexHullComputer.h>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Bullet keeps a collision margin around convex shapes; on small shapes (a shed brick is a few
// centimetres thick) the default 4 cm would swallow the shape, so it shrinks with the size.
constexpr float kMaxMargin = 0.04f;
constexpr float kMarginFraction = 0.1f;
// Shapes thinner than this are thickened to it, so that Bullet gets a usable volume.
constexpr float kMinExtent = 1e-4f;
// A hull is shrunk by its margin by at most this fraction of its inner radius.
constexpr float kShrinkClamp = 0.25f;

float MarginFor(float smallestExtent) {
  return std::clamp(kMarginFraction * smallestExtent, kMinExtent, kMaxMargin);
}

BuiltShape BuildBox(const glm::vec3& size, const glm::vec3& center, const glm::vec3& scale) {
  glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // setMargin keeps the outer size: the margin is taken from inside the box.
  box->setMargin(MarginFor(2.0f * std::min({half.x, half.y, half.z})));
  BuiltShape out;
  out.shape = std::move(box);
  out.offset = center;
  out.volume = 8.0f * half.x * half.y * half.z;
  return out;
}

BuiltShape BuildCapsule(const ColliderGeometry& g, const glm::vec3& scale) {
  glm::vec3 s = glm::abs(scale);
  float radius = std::max(g.radius * std::max(s.x, s.z), kMinExtent);
  float height = std::max(g.height * s.y, 2.0f * radius);
  float cylinder = height - 2.0f * radius;
  BuiltShape out;
  out.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
  out.offset = g.center;
  float pi = glm::pi<float>();
  out.volume = pi * radius * radius * cylinder + 4.0f / 3.0f * pi * radius * radius * radius;
  return out;
}

// Every point is a corner of the bounds lo..hi, and all eight corners are there.
bool AreBoxCorners(const std::vector<glm::vec3>& points, const glm::vec3& lo, const glm::vec3& hi) {
  if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z)) return false;
  unsigned seen = 0;
  for (const glm::vec3& p : points) {
    unsigned corner = 0;
    for (int axis = 0; axis < 3; ++axis) {
      if (p[axis] == hi[axis]) {
        corner |= 1u << axis;
      } else if (p[axis] != lo[axis]) {
        return false;
      }
    }
    seen |= 1u << corner;
  }
  return seen == 0xffu;
}

BuiltShape BuildHull(const ColliderGeometry& g, const glm::vec3& scale, std::string_view owner) {
  if (g.points.size() < 4) {
    log::Error("MeshCollider on ", owner, ": a convex hull needs at least 4 points, got ",
               g.points.size());
    return {};
  }
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  for (const glm::vec3& p : g.points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Centred on the middle of its bounds, so that a body of one hull turns about that point.
  glm::vec3 middle = (lo + hi) * 0.5f;
  // A box's hull is the box: Bullet's box-box test is many times cheaper than hull-hull.
  if (AreBoxCorners(g.points, lo, hi)) return BuildBox(hi - lo, middle, scale);
  glm::vec3 extent = glm::max(glm::abs((hi - lo) * scale), glm::vec3(kMinExtent));
  std::vector<float> coords;
  coords.reserve(g.points.size() * 3);
  for (const glm::vec3& p : g.points) {
    glm::vec3 q = (p - middle) * scale;
    coords.insert(coords.end(), {q.x, q.y, q.z});
  }
  // Bullet adds the margin outside the hull's points: shrink the hull by it first, so that the
  // shape keeps the mesh's size.
  btConvexHullComputer computer;
  float margin = MarginFor(std::min({extent.x, extent.y, extent.z}));
  float shrunk = computer.compute(coords.data(), 3 * sizeof(float),
                                  static_cast<int>(g.points.size()), margin, kShrinkClamp);
  if (computer.vertices.size() < 4) {
    log::Error("MeshCollider on ", owner, ": the mesh's points do not span a volume");
    return {};
  }
  auto hull = std::make_unique<btConvexHullShape>();
  for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
  hull->setMargin(std::max(shrunk, kMinExtent));
  hull->recalcLocalAabb();
  BuiltShape out;
  out.shape = std::move(hull);
  out.offset = middle;
  out.volume = extent.x * extent.y * extent.z;
  return out;
}

}  // namespace

BuiltShape BuildShape(const ColliderGeometry& geometry, const glm::vec3& scale,
                      std::string_view owner) {
  switch (geometry.kind) {
    case ColliderGeometry::Kind::Box:
      return BuildBox(geometry.size, geometry.center, scale);
    case ColliderGeometry::Kind::Capsule:
      return BuildCapsule(geometry, scale);
    case ColliderGeometry::Kind::ConvexHull:
      return BuildHull(geometry, scale, owner);
    case ColliderGeometry::Kind::None:
      break;
  }
  return {};
}

BuiltShape ShapeCache::Get(const ColliderGeometry& geometry, const glm::vec3& scale,
                           std::string_view owner) {
  const Mesh* key = geometry.mesh.get();
  if (!key || geometry.kind != ColliderGeometry::Kind::ConvexHull)
    return BuildShape(geometry, scale, owner);
  if (const BuiltShape* cached = Find(key, scale)) return *cached;
  DropUnused();
  BuiltShape built = BuildShape(geometry, scale, owner);
  if (built.shape) entries_.push_back(Entry{geometry.mesh, key, scale, built});
  return built;
}

BuiltShape ShapeCache::Get(const Collider& collider, const glm::vec3& scale,
                           std::string_view owner) {
  if (const BuiltShape* cached = Find(collider.shapeMesh(), scale)) return *cached;
  return Get(collider.geometry(), scale, owner);
}

const BuiltShape* ShapeCache::Find(const Mesh* key, const glm::vec3& scale) const {
  if (!key) return nullptr;
  for (const Entry& e : entries_)
    if (e.key == key && e.scale == scale && !e.mesh.expired()) return &e.shape;
  return nullptr;
}

void ShapeCache::DropUnused() {
  std::erase_if(entries_,
                [](const Entry& e) { return e.mesh.expired() || e.shape.shape.use_count() == 1; });
}

}  // namespace engine::detail
