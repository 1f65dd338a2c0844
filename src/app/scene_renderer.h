// Draws the 3D scene of one frame with OpenGL: the sun's shadow map, lit meshes, the sky, 3D
// text labels and see-through meshes. Each mesh pass is one call whatever the meshes: every
// instance and every vertex sits in a data texture, and the frame's index stream names, for
// each corner of each triangle, an instance and a vertex of its mesh; the vertex shaders read
// the rest. An instance enters a pass's index stream only when its bounding sphere reaches into
// that pass's clip volume (the camera's, or the shadow map's for casters).
//
// Reads the frame as data (the scene's draw list and the instance batches built from it) and
// keeps only GPU copies between frames: meshes in a cache keyed by the Mesh, the instance and
// corner streams, the shadow map, and text textures in the shared TextRasterizer. Needs a current
// GL 3.3 core (or GLES 3.0) context for its whole life.
#pragma once

#if BRICK_HAVE_GL

#include "app/data_texture.h"
#include "app/frame/view_fit.h"
#include "app/gl_program.h"
#include "app/mesh_cache.h"

#include "app/gl.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class DrawList;
class RenderSettings;
struct CameraView;
struct LabelItem;
}  // namespace engine

namespace brick::app {

class ClipVolume;
class InstanceBatches;
class TextRasterizer;
struct InstanceData;
struct InstancedDraw;

// What one frame cost the GPU side, for the benchmark and logs.
struct DrawStats {
  size_t drawCalls = 0;
  size_t triangles = 0;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(TextRasterizer& text);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // False when a shader failed to build (logged); Draw then only clears.
  bool ok() const;

  // Draws into the framebuffer bound now, of `size` pixels, as seen by `camera`. The shadow map
  // covers `shadowFocus`, or the first 45 units in front of a perspective camera when unset.
  DrawStats Draw(const engine::DrawList& list, const InstanceBatches& batches,
                 const engine::CameraView& camera, glm::ivec2 size,
                 std::optional<Sphere> shadowFocus = std::nullopt);

 private:
  struct Sun {
    glm::vec3 direction{0.3f, -0.8f, 0.5f};
    glm::vec3 color{0.0f};
    bool shadows = false;
    glm::mat4 shadowViewProjection{1.0f};
    // World units one texel of the shadow map covers.
    float shadowTexelSize = 0.0f;
  };
  // Indices [first, first + count) of the frame's index stream.
  struct CornerRange {
    GLint first = 0;
    GLsizei count = 0;
  };
  Sun PickSun(const engine::DrawList& list) const;
  // Fills the index stream (opaque, transparent, and the shadow casters when the sun casts
  // shadows) with the instances each pass can show, and uploads the frame's instances, indices
  // and any new mesh.
  void Prepare(const InstanceBatches& batches, const engine::CameraView& camera, const Sun& sun);
  // The corners of draws [first, last) whose instances (of `instances`, named from
  // `instanceOffset` on) reach into `volume`.
  CornerRange AddCorners(const std::vector<InstancedDraw>& draws, size_t first, size_t last,
                         const std::vector<InstanceData>& instances, uint32_t instanceOffset,
                         const ClipVolume& volume);
  // The bits of an index that name a vertex: enough for the largest mesh of the frame.
  static int IndexShift(const InstanceBatches& batches);
  void BindData(GlProgram& program);
  void DrawCorners(const CornerRange& range, DrawStats& stats);
  void DrawShadowMap(const Sun& sun, DrawStats& stats);
  void DrawSky(const engine::RenderSettings* settings, const engine::CameraView& camera,
               DrawStats& stats);
  void SetFog(GlProgram& program, const engine::RenderSettings* settings);
  void DrawMeshes(const CornerRange& range, const engine::CameraView& camera,
                  const engine::RenderSettings* settings, const Sun& sun, DrawStats& stats);
  void DrawLabels(const engine::DrawList& list, const engine::CameraView& camera, DrawStats& stats);
  void DrawLabel(const engine::LabelItem& label, DrawStats& stats);

  TextRasterizer& text_;
  GlProgram mesh_;
  GlProgram shadow_;
  GlProgram sky_;
  GlProgram label_;
  MeshCache meshes_;
  // The frame's instances then its shadow casters, and the indices that draw them.
  std::vector<glm::vec4> instanceTexels_;
  DataTexture instances_;
  std::vector<uint32_t> corners_;
  // The instances of one draw that its pass can show.
  std::vector<uint32_t> visible_;
  int indexShift_ = 1;
  GLuint cornerVao_ = 0;
  GLuint cornerBuffer_ = 0;
  size_t cornerCapacity_ = 0;
  CornerRange opaque_, transparent_, casters_;
  GLuint shadowFramebuffer_ = 0;
  GLuint shadowMap_ = 0;
  GLuint emptyVao_ = 0;
  GLuint quadVao_ = 0;
  GLuint quadBuffer_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
