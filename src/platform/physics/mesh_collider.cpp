/*
 * Chooses what a hull is built from: points given by code come first, then the mesh that was set,
 * then the MeshFilter's. The setters mark the shape as changed, and geometry() and shapeMesh()
 * read the choice afresh on each call.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/log/log.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/game_object.h"

namespace engine {

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  MarkShapeChanged();
}

void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  MarkShapeChanged();
}

void MeshCollider::SetPoints(std::vector<glm::vec3> points) {
  points_ = std::move(points);
  MarkShapeChanged();
}

void MeshCollider::Awake() {
  if (mesh_) return;
  if (const auto* filter = gameObject().GetComponent<MeshFilter>()) mesh_ = filter->mesh;
}

const std::shared_ptr<const Mesh>& MeshCollider::SourceMesh() const {
  // Static, so that the reference returned when there is no filter outlives the call.
  static const std::shared_ptr<const Mesh> kNone;
  if (mesh_) return mesh_;
  const auto* filter = gameObject().GetComponent<MeshFilter>();
  return filter ? filter->mesh : kNone;
}

const Mesh* MeshCollider::shapeMesh() const {
  // Must agree with geometry(), which fills in a mesh only for a convex collider without points of
  // its own.
  if (!convex_ || !points_.empty()) return nullptr;
  return SourceMesh().get();
}

ColliderGeometry MeshCollider::geometry() const {
  ColliderGeometry g;
  if (!convex_) {
    log::Error("MeshCollider on ", gameObject().name(),
               ": only convex mesh colliders are supported; it collides with nothing");
    return g;
  }
  if (!points_.empty()) {
    g.points = points_;
  } else if (std::shared_ptr<const Mesh> mesh = SourceMesh()) {
    g.points.reserve(mesh->vertices.size());
    for (const MeshVertex& v : mesh->vertices) g.points.push_back(v.position);
    g.mesh = std::move(mesh);
  } else {
    log::Error("MeshCollider on ", gameObject().name(), ": no mesh and no points to wrap");
    return g;
  }
  // Set last, so both error returns leave the kind at its default.
  g.kind = ColliderGeometry::Kind::ConvexHull;
  return g;
}

}  // namespace engine
