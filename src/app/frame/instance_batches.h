// The frame's meshes as the GL renderer draws them: one instanced draw per mesh (opaque, then
// transparent), whatever the materials of its renderers, and one per mesh for the shadow pass.
//
// Building this is the CPU half of drawing a frame and needs no GL context, so tests and the
// render benchmark run it directly; the renderer uploads `instances` (and `casters`) into one
// instance buffer each and issues `draws` (and `shadowDraws`) in order. Pointers to meshes and
// materials come from the draw list and are valid as long as it is.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class DrawList;
class Mesh;
class Material;
}  // namespace engine

namespace brick::app {

// What the shaders read per instance: the object's world matrix, its renderer's colour (which
// stands in for the material's, so a red flash touches one renderer only) and the rest of its
// material, so that renderers of one mesh share a draw whatever their materials.
struct InstanceData {
  glm::mat4 world{1.0f};
  glm::vec4 color{1.0f};
  glm::vec4 patternColor{0.0f, 0.0f, 0.0f, 1.0f};
  // The pattern (MaterialPattern as a number), pattern scale, glossiness (0..1), unlit (0 or 1).
  glm::vec4 surface{0.0f};
  // Emission in rgb; w unused.
  glm::vec4 emission{0.0f};
};

// One instanced call: instances [firstInstance, firstInstance + instanceCount).
struct InstancedDraw {
  const engine::Mesh* mesh = nullptr;
  // Blended, after every opaque draw (never in the shadow pass).
  bool transparent = false;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
};

class InstanceBatches {
 public:
  // Colour pass: opaque draws first, then transparent ones (blended, after every opaque one).
  std::vector<InstanceData> instances;
  std::vector<InstancedDraw> draws;
  // Index of the first transparent draw in `draws` (draws.size() when there is none).
  size_t firstTransparent = 0;
  // Shadow pass: every renderer that casts shadows and is not transparent, one draw per mesh.
  std::vector<InstanceData> casters;
  std::vector<InstancedDraw> shadowDraws;

  // Triangles the colour pass draws (instances times their mesh's triangles).
  size_t triangleCount() const;
  // Triangles the shadow pass draws.
  size_t shadowTriangleCount() const;
  // Empties every list, keeping the capacity.
  void Clear();
};

// Fills `out` from the scene's draw list, whose items come grouped by (mesh, material), opaque
// groups first and by mesh within each; neighbouring groups of one mesh and kind share a draw.
// Reuses `out`'s capacity, so a steady scene builds without allocating.
void BuildInstanceBatches(const engine::DrawList& list, InstanceBatches& out);

}  // namespace brick::app
