// Which instances a pass can show at all: an instance whose bounding sphere lies wholly outside
// the pass's clip volume would be clipped away triangle by triangle, so the renderer leaves it
// out of the frame's index stream instead and the driver never shades its vertices. Plain math,
// no GL.
#pragma once

#include "app/frame/instance_batches.h"
#include "app/frame/view_fit.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Mesh;
}

namespace brick::app {

// The six planes of what a view-projection matrix keeps (GL's clip volume, -w..w on each axis).
class ClipVolume {
 public:
  explicit ClipVolume(const glm::mat4& viewProjection);

  // False only when the sphere, grown by a small margin against rounding, lies wholly beyond
  // one plane.
  bool Touches(const Sphere& sphere) const;

 private:
  // Unit normals pointing inside, w the distance term.
  std::array<glm::vec4, 6> planes_;
};

// The sphere around a mesh's box, in its own space (radius 0 for a mesh without vertices).
Sphere MeshSphere(const engine::Mesh& mesh);
// `local` through `world`: the centre moved, the radius grown by the matrix's largest scale.
Sphere WorldSphere(const Sphere& local, const glm::mat4& world);

// Appends to `out` the indices (into `instances`) of the instances of `draw` that reach into
// `volume`, in order; `meshBounds` is MeshSphere of the draw's mesh.
void AppendVisible(const InstancedDraw& draw, const Sphere& meshBounds,
                   const std::vector<InstanceData>& instances, const ClipVolume& volume,
                   std::vector<uint32_t>& out);

}  // namespace brick::app
