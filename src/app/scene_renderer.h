// Draws the 3D scene of one frame with OpenGL: the sun's shadow map, the sky, lit meshes
// (instanced, one call per mesh and material), 3D text labels and see-through meshes.
//
// Reads the frame as data (the scene's draw list and the instance batches built from it) and
// keeps only GPU copies between frames: meshes in a cache keyed by the Mesh, instance buffers,
// the shadow map, and text textures in the shared TextRasterizer. Needs a current GL 3.3 core
// (or GLES 3.0) context for its whole life.
#pragma once

#if BRICK_HAVE_APP

#include "app/frame/view_fit.h"
#include "app/gl_program.h"
#include "app/mesh_cache.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <optional>

namespace engine {
class DrawList;
class RenderSettings;
struct CameraView;
struct LabelItem;
}  // namespace engine

namespace brick::app {

class InstanceBatches;
class TextRasterizer;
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
  Sun PickSun(const engine::DrawList& list) const;
  void Upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes);
  void DrawShadowMap(const InstanceBatches& batches, const Sun& sun, DrawStats& stats);
  void DrawSky(const engine::RenderSettings* settings, const engine::CameraView& camera,
               DrawStats& stats);
  void SetFog(GlProgram& program, const engine::RenderSettings* settings);
  void DrawMeshes(const InstanceBatches& batches, size_t first, size_t last,
                  const engine::CameraView& camera, const engine::RenderSettings* settings,
                  const Sun& sun, DrawStats& stats);
  void DrawLabels(const engine::DrawList& list, const engine::CameraView& camera, DrawStats& stats);
  void DrawLabel(const engine::LabelItem& label, DrawStats& stats);

  TextRasterizer& text_;
  GlProgram mesh_;
  GlProgram shadow_;
  GlProgram sky_;
  GlProgram label_;
  MeshCache meshes_;
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint casterBuffer_ = 0;
  size_t casterCapacity_ = 0;
  GLuint shadowFramebuffer_ = 0;
  GLuint shadowMap_ = 0;
  GLuint emptyVao_ = 0;
  GLuint quadVao_ = 0;
  GLuint quadBuffer_ = 0;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
