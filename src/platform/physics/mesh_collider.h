// A convex mesh collider: the convex hull of a mesh's vertices, or of points given by code.
//
// A mesh whose vertices are the eight corners of their bounds (a box, whatever its vertex
// count) collides as a box of those bounds; any other mesh as its convex hull. Colliders of one
// mesh at one lossy scale share one shape in the world, built once.
//
// Only convex mesh colliders are supported: set `convex` before the next step (the default is
// false, as for a collider just added); a collider that is not convex logs an error when the world
// builds it and collides with nothing. The mesh is taken from the MeshFilter on the same object
// when the collider wakes (or later, if the filter had none then); replacing the filter's mesh
// afterwards does not change the collider; SetMesh does.
#pragma once

#include "platform/physics/collider.h"
#include "platform/render/mesh.h"

#include <memory>

namespace engine {

class MeshCollider : public Collider {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<MeshCollider>& f);

  bool convex() const { return convex_; }
  void SetConvex(bool convex);

  // The mesh whose vertices the hull wraps; null until taken from the MeshFilter or set.
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  // Points in the object's local space to wrap instead of the mesh; an empty list goes back to
  // the mesh.
  void SetPoints(std::vector<glm::vec3> points);

  ColliderGeometry geometry() const override;
  const Mesh* shapeMesh() const override;

  void Awake() override;

 private:
  // The mesh the hull wraps: the one set, or else the object's MeshFilter's (empty if none).
  const std::shared_ptr<const Mesh>& SourceMesh() const;

  bool convex_ = false;
  std::shared_ptr<const Mesh> mesh_;
  std::vector<glm::vec3> points_;
};

}  // namespace engine
