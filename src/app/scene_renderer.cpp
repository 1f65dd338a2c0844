/*
 * Draws a frame's meshes, shadows, sky and labels with OpenGL into whichever framebuffer is bound
 * when Draw is called. Prepare culls the batches and writes the surviving triangles of all meshes
 * into one index buffer, where each index packs an instance number and a vertex number. The
 * shaders fetch both from textures, so the opaque meshes, the transparent ones and the shadow
 * casters take one draw call each at most. Draw fixes the order: shadow map, clear, opaque meshes,
 * sky, labels, transparent meshes. The GL state set for one pass is relied on by the next, so
 * passes can't be moved freely.
 */
#if BRICK_HAVE_GL

#include "app/scene_renderer.h"

#include "app/frame/instance_batches.h"
#include "app/frame/view_cull.h"
#include "app/shaders.h"
#include "app/text_rasterizer.h"
#include "platform/log/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_material.h"
#include "platform/scene/text_anchor.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace brick::app {
namespace {

// Side of the square map in texels. The texture, the viewport, the light's projection and the
// texel sizes given to the shader all derive from it.
constexpr int kShadowMapSize = 1024;
// Used when the caller names no shadow focus: the radius round an orthographic camera, or how far
// into a perspective view shadows are covered.
constexpr float kShadowDistance = 45.0f;
// How far beyond the covered sphere, towards the sun, casters still throw shadows into it.
constexpr float kShadowReach = 60.0f;
// Texels of the map in which a label's glyphs are rasterised per line.
constexpr int kLabelPointSize = 64;

// The clear colour when the scene has no sky: its fog colour, as a scene with fog but no sky
// fades into it.
glm::vec4 ClearColor(const engine::RenderSettings* settings) {
  // Draw ignores the alpha of this colour and clears to 1.
  return settings ? settings->fogColor() : glm::vec4(0.6f, 0.75f, 0.9f, 1.0f);
}

void SetVec3(GLint location, const glm::vec3& v) {
  glUniform3f(location, v.x, v.y, v.z);
}
void SetVec4(GLint location, const glm::vec4& v) {
  glUniform4f(location, v.x, v.y, v.z, v.w);
}
// GL_FALSE means no transposing: glm already stores matrices column by column, as GL expects.
void SetMat4(GLint location, const glm::mat4& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

// Left, and a value outside the enum, leave the switch and reach the return at the end.
TextAlign LabelAlign(engine::LabelAlignment alignment) {
  switch (alignment) {
    case engine::LabelAlignment::Center:
      return TextAlign::Center;
    case engine::LabelAlignment::Right:
      return TextAlign::Right;
    case engine::LabelAlignment::Left:
      break;
  }
  return TextAlign::Left;
}

// Where the anchor puts the text block's bottom-left corner, as shares of its width and height
// to the left of and below the object's origin.
glm::vec2 AnchorShare(engine::TextAnchor anchor) {
  // Columns 0, 1, 2 give 0, 0.5, 1 of the width. Rows run from the top, so row 0 gives the full
  // height and the text hangs below the origin, while row 2 gives 0 and it stands on it. Column 1
  // with row 1 gives (0.5, 0.5), a centred block.
  return {0.5f * static_cast<float>(engine::AnchorColumn(anchor)),
          0.5f * static_cast<float>(2 - engine::AnchorRow(anchor))};
}

bool IsOrthographic(const glm::mat4& projection) {
  // This element is 1 in an orthographic matrix and 0 in a perspective one. Both are written as
  // constants, so the exact comparison holds.
  return projection[3][3] == 1.0f;
}

}  // namespace

// Needs a current GL context. The mesh and shadow programs start with the same fetch source, so
// both unpack the corners that AddCorners writes in one way.
SceneRenderer::SceneRenderer(TextRasterizer& text)
    : text_(text),
      mesh_("mesh", std::string(shaders::kFetchVertex) + shaders::kSceneVertex,
            shaders::kSceneFragment),
      shadow_("shadow", std::string(shaders::kFetchVertex) + shaders::kShadowVertex,
              shaders::kShadowFragment),
      sky_("sky", shaders::kSkyVertex, shaders::kSkyFragment),
      label_("label", shaders::kLabelVertex, shaders::kLabelFragment) {
  // A core profile refuses to draw without a vertex array bound, even when the shader reads no
  // attributes, as for the sky.
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &cornerVao_);
  glGenBuffers(1, &cornerBuffer_);
  // The index buffer's binding is stored in the vertex array, so it is made while cornerVao_ is
  // bound. From then on binding cornerVao_ is enough, both to fill the buffer and to draw from it.
  glBindVertexArray(cornerVao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cornerBuffer_);

  // Two triangles over the unit square from (0, 0) to (1, 1), which DrawLabel scales to the size
  // of the text.
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadBuffer_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // The null pointer reserves storage without contents; DrawShadowMap clears the map before it is
  // used.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Unfiltered: the mesh shader weighs the texels round a point itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, sampling returns whether the reference depth is less than or equal to the
  // stored one, rather than the depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // The framebuffer has a depth attachment alone, so drawing and reading of colour are both
  // switched off; desktop GL may otherwise call it incomplete.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  // A failure is not fatal: the zero left in shadowFramebuffer_ makes PickSun report no shadows.
  // The texture is kept, since DrawMeshes binds it in either case.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    engine::log::Warning("renderer: no shadow map framebuffer; drawing without shadows");
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    shadowFramebuffer_ = 0;
  }
  // Construction leaves framebuffer 0 bound, not the one bound before it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
}

// The same context must still be current, as the names mean nothing in another one.
SceneRenderer::~SceneRenderer() {
  glDeleteBuffers(1, &cornerBuffer_);
  glDeleteVertexArrays(1, &cornerVao_);
  glDeleteBuffers(1, &quadBuffer_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteTextures(1, &shadowMap_);
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
}

// Leaves the shadow framebuffer out, because a frame without shadows is still a frame. When this
// is false Draw only clears.
bool SceneRenderer::ok() const {
  return mesh_.valid() && shadow_.valid() && sky_.valid() && label_.valid();
}

// Finds how many low bits of a corner hold the vertex number. The largest mesh decides: 24
// vertices need 5 bits, as 2^5 = 32, which leaves 27 for the instance. Visible draws and casters
// share one shift, because they share the index buffer and a single uniform. Empty lists give 1.
int SceneRenderer::IndexShift(const InstanceBatches& batches) {
  size_t most = 1;
  for (const auto* draws : {&batches.draws, &batches.shadowDraws})
    for (const InstancedDraw& draw : *draws) most = std::max(most, draw.mesh->vertices.size());
  int shift = 1;
  while ((size_t{1} << shift) < most) ++shift;
  return shift;
}

// Appends the triangles of the visible instances of draws [first, last) to corners_ and returns
// the stretch they take up. The texels of those instances must already be in instanceTexels_,
// since this writes into them.
SceneRenderer::CornerRange SceneRenderer::AddCorners(const std::vector<InstancedDraw>& draws,
                                                     size_t first, size_t last,
                                                     const std::vector<InstanceData>& instances,
                                                     uint32_t instanceOffset,
                                                     const ClipVolume& volume) {
  CornerRange range{static_cast<GLint>(corners_.size()), 0};
  // The first instance number that no longer fits in the high bits: with a shift of 5, 2^27 =
  // 134217728. Computed in 64 bits so that the shift itself can't overflow.
  const uint64_t limit = uint64_t{1} << (32 - indexShift_);
  for (size_t d = first; d < last; ++d) {
    const InstancedDraw& draw = draws[d];
    MeshCache::Placed placed = meshes_.Place(*draw.mesh);
    // A scratch list kept as a member so that its memory serves from draw to draw.
    visible_.clear();
    AppendVisible(draw, placed.bounds, instances, volume, visible_);
    for (uint32_t i : visible_) {
      // AppendVisible's numbers refer to `instances` alone; the offset moves casters past the
      // visible instances that precede them in instanceTexels_.
      uint32_t instance = instanceOffset + i;
      if (instance >= limit) {
        engine::log::Warning("renderer: more instances than one draw can name; some not drawn");
        // Ends this draw only; the loop goes on with the next one.
        break;
      }
      // The w of an instance's eighth texel tells the shader where its mesh begins among the
      // vertices. For instance 3 that is texel 3 * 8 + 7 = 31.
      instanceTexels_[static_cast<size_t>(instance) * 8 + 7].w =
          static_cast<float>(placed.firstVertex);
      // With a shift of 5, instance 3 and vertex 7 give 3 * 32 + 7 = 103. The two parts can't
      // overlap, because IndexShift made room for the largest vertex number.
      uint32_t high = instance << indexShift_;
      for (uint32_t index : draw.mesh->indices) corners_.push_back(high | index);
    }
  }
  range.count = static_cast<GLsizei>(corners_.size() - static_cast<size_t>(range.first));
  return range;
}

// Fills the CPU side first and uploads afterwards. The texels go in before AddCorners, which
// patches them, and the uploads wait until the last patch is made.
void SceneRenderer::Prepare(const InstanceBatches& batches, const engine::CameraView& camera,
                            const Sun& sun) {
  static_assert(sizeof(InstanceData) == 8 * sizeof(glm::vec4), "8 texels an instance");
  instanceTexels_.clear();
  // Visible instances come first and casters after them, in one array; casterOffset below depends
  // on this order.
  for (const auto* list : {&batches.instances, &batches.casters}) {
    const auto* texels = reinterpret_cast<const glm::vec4*>(list->data());
    instanceTexels_.insert(instanceTexels_.end(), texels, texels + list->size() * 8);
  }
  // Paired with EndFrame at the end of Draw, which is reached whenever Prepare has run.
  meshes_.BeginFrame();
  corners_.clear();
  indexShift_ = IndexShift(batches);
  ClipVolume view(camera.projection * camera.view);
  // The batches hold opaque draws up to firstTransparent and transparent ones from there on.
  // Separate ranges let Draw change the blending and put the sky and labels between them.
  opaque_ = AddCorners(batches.draws, 0, batches.firstTransparent, batches.instances, 0, view);
  transparent_ = AddCorners(batches.draws, batches.firstTransparent, batches.draws.size(),
                            batches.instances, 0, view);
  // Without this a frame that has no shadows would keep the last frame's range.
  casters_ = {};
  if (sun.shadows) {
    // Casters outside the view still throw shadows into it: the shadow map's own volume
    // decides, not the camera's.
    auto casterOffset = static_cast<uint32_t>(batches.instances.size());
    casters_ = AddCorners(batches.shadowDraws, 0, batches.shadowDraws.size(), batches.casters,
                          casterOffset, ClipVolume(sun.shadowViewProjection));
  }
  meshes_.Upload();
  instances_.Upload(instanceTexels_.data(), instanceTexels_.size());

  size_t bytes = corners_.size() * sizeof(uint32_t);
  glBindVertexArray(cornerVao_);
  // Grows to the larger of the need and twice the old size, and never shrinks: from 4000 bytes, a
  // need of 5000 gives 8000 and a need of 10000 gives 10000.
  if (bytes > cornerCapacity_) cornerCapacity_ = std::max(bytes, cornerCapacity_ * 2);
  // Fresh storage every frame (orphaning), so the driver need not wait for last frame's draws.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cornerCapacity_), nullptr,
               GL_STREAM_DRAW);
  if (bytes)
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), corners_.data());
  glBindVertexArray(0);
}

// Uniforms go to the program in use, so call program.Use() first. Units 1 and 2 are taken here;
// unit 0 is left active, free for the shadow map.
void SceneRenderer::BindData(GlProgram& program) {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, instances_.texture());
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, meshes_.texture());
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(program.Uniform("uInstances"), 1);
  glUniform1i(program.Uniform("uVertices"), 2);
  glUniform1i(program.Uniform("uIndexShift"), indexShift_);
  glBindVertexArray(cornerVao_);
}

// Counts in the range are indices, while glDrawElements wants an offset in bytes: a first of 300
// becomes 1200.
void SceneRenderer::DrawCorners(const CornerRange& range, DrawStats& stats) {
  if (range.count == 0) return;
  glDrawElements(
      GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
      reinterpret_cast<const void*>(static_cast<size_t>(range.first) * sizeof(uint32_t)));
  ++stats.drawCalls;
  stats.triangles += static_cast<size_t>(range.count) / 3;
}

// The first light of the list is the sun and the others are not read. Without lights the defaults
// of Sun stand.
SceneRenderer::Sun SceneRenderer::PickSun(const engine::DrawList& list) const {
  Sun sun;
  if (list.lights.empty()) return sun;
  const engine::LightItem& light = list.lights.front();
  // A direction of almost no length keeps the default, since normalising zero would give NaN.
  if (glm::length(light.direction) > 1e-6f) sun.direction = glm::normalize(light.direction);
  sun.color = light.color * light.intensity;
  sun.shadows = light.castShadows && shadowFramebuffer_ != 0;
  return sun;
}

DrawStats SceneRenderer::Draw(const engine::DrawList& list, const InstanceBatches& batches,
                              const engine::CameraView& camera, glm::ivec2 size,
                              std::optional<Sphere> shadowFocus) {
  DrawStats stats;
  GLint target = 0;
  // Remembered because DrawShadowMap binds its own framebuffer, and the picture has to go to the
  // caller's.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  const engine::RenderSettings* settings = list.settings;

  Sun sun = PickSun(list);
  // Without casters the light's matrix need not be worked out at all.
  sun.shadows = sun.shadows && !batches.casters.empty();
  if (ok() && camera.valid) {
    if (sun.shadows) {
      // A sphere from the caller wins, as the preview's does, which encloses everything it shows.
      // Otherwise the sphere follows the camera.
      Sphere focus = shadowFocus                         ? *shadowFocus
                     : IsOrthographic(camera.projection) ? Sphere{camera.position, kShadowDistance}
                                                         : ViewSliceSphere(camera, kShadowDistance);
      sun.shadowViewProjection =
          ShadowViewProjection(focus, sun.direction, kShadowMapSize, kShadowReach);
      // World units per texel, the sphere's diameter spread over the map: a radius of 45 gives 90
      // / 1024, about 0.088.
      sun.shadowTexelSize = 2.0f * focus.radius / kShadowMapSize;
    }
    Prepare(batches, camera, sun);
    // Known only after Prepare: culling against the light's volume may have dropped all casters,
    // and then the map is neither drawn nor sampled.
    sun.shadows = sun.shadows && casters_.count > 0;
    if (sun.shadows) DrawShadowMap(sun, stats);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, size.x, size.y);
  glm::vec4 clear = ClearColor(settings);
  glClearColor(clear.x, clear.y, clear.z, 1.0f);
  // glClear leaves the depth buffer untouched while depth writes are off, so they are switched on
  // first.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The target has been cleared by now, so a frame without a valid camera or working shaders shows
  // a plain colour instead of old contents.
  if (!ok() || !camera.valid) return stats;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  DrawMeshes(opaque_, camera, settings, sun, stats);
  // After the opaque meshes, so that only the pixels they left bare shade the sky.
  DrawSky(settings, camera, stats);

  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque. A source alpha of 0.5 over 1
  // gives 0.5 + 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are still tested against the opaque depth but don't hide one another, so the
  // order of drawing decides what lies on top.
  glDepthMask(GL_FALSE);
  // Labels come before the transparent meshes, which therefore blend over them even where the
  // label is nearer.
  DrawLabels(list, camera, stats);
  // DrawLabels may have switched culling off.
  glEnable(GL_CULL_FACE);
  DrawMeshes(transparent_, camera, settings, sun, stats);
  // Depth writes go back on, and blending, culling and the depth test off, for whatever draws into
  // the target next.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  meshes_.EndFrame();
  return stats;
}

// Renders depth alone, from the sun. It leaves its own framebuffer and viewport bound, and Draw
// sets both again afterwards.
void SceneRenderer::DrawShadowMap(const Sun& sun, DrawStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides of a triangle cast, so open or thin meshes throw a shadow whichever way they face.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the sun, more on slopes, so that a lit surface
  // doesn't shadow itself through rounding.
  glPolygonOffset(2.0f, 4.0f);
  shadow_.Use();
  SetMat4(shadow_.Uniform("uShadowViewProjection"), sun.shadowViewProjection);
  BindData(shadow_);
  // Counted in the same stats, so a frame's totals include the shadow pass.
  DrawCorners(casters_, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::DrawSky(const engine::RenderSettings* settings,
                            const engine::CameraView& camera, DrawStats& stats) {
  // In these cases the clear colour remains as the background.
  if (!settings || !settings->skyMaterial() || IsOrthographic(camera.projection)) return;
  const engine::SkyMaterial& sky = *settings->skyMaterial();
  // The sky lies on the far plane: it shows wherever the depth buffer is still clear.
  glDepthFunc(GL_LEQUAL);
  // Depth writes stay off so that the sky adds nothing to the depth buffer that labels and
  // transparent meshes are tested against.
  glDepthMask(GL_FALSE);
  sky_.Use();
  // Without the camera's position, so the sky only turns with it.
  glm::mat4 view = camera.view;
  // The fourth column holds the view's translation; resetting it keeps the rotation.
  view[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  SetMat4(sky_.Uniform("uInverseViewProjection"), glm::inverse(camera.projection * view));
  SetVec4(sky_.Uniform("uTop"), sky.topColor);
  SetVec4(sky_.Uniform("uHorizon"), sky.horizonColor);
  SetVec4(sky_.Uniform("uBottom"), sky.bottomColor);
  glUniform1f(sky_.Uniform("uSharpness"), sky.horizonSharpness);
  glUniform1f(sky_.Uniform("uStarDensity"), sky.starDensity);
  SetVec4(sky_.Uniform("uStarColor"), sky.starColor);
  glUniform1i(sky_.Uniform("uSun"), sky.sun ? 1 : 0);
  SetVec3(sky_.Uniform("uSunDirection"), sky.sunDirection);
  SetVec4(sky_.Uniform("uSunColor"), sky.sunColor);
  // sunSize is the full angle across the disc in degrees, so half of it is the angle from centre
  // to rim: a size of 4 gives cos 2°, about 0.9994.
  glUniform1f(sky_.Uniform("uSunCos"), std::cos(glm::radians(sky.sunSize * 0.5f)));
  glBindVertexArray(emptyVao_);
  // emptyVao_ supplies no attributes, so the vertex shader has just the number of the vertex to
  // place it by.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;
  // Both settings go back to what Draw chose for the meshes, as the later passes rely on GL_LESS.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// The program must be in use. The mode numbers are a contract with the shaders: 0 for no fog, then
// linear, exponential and exponential squared.
void SceneRenderer::SetFog(GlProgram& program, const engine::RenderSettings* settings) {
  int mode = 0;
  if (settings && settings->fogEnabled()) {
    switch (settings->fogMode()) {
      case engine::FogMode::Linear:
        mode = 1;
        break;
      case engine::FogMode::Exponential:
        mode = 2;
        break;
      case engine::FogMode::ExponentialSquared:
        mode = 3;
        break;
    }
  }
  glUniform1i(program.Uniform("uFogMode"), mode);
  // Without settings the mode is 0, and the remaining fog uniforms are left as they were.
  if (!settings) return;
  SetVec3(program.Uniform("uFogColor"), glm::vec3(settings->fogColor()));
  glUniform3f(program.Uniform("uFogParameters"), settings->fogDensity(), settings->fogStart(),
              settings->fogEnd());
}

// Serves the opaque and the transparent range alike; blending, culling and depth writes are Draw's
// to set beforehand.
void SceneRenderer::DrawMeshes(const CornerRange& range, const engine::CameraView& camera,
                               const engine::RenderSettings* settings, const Sun& sun,
                               DrawStats& stats) {
  if (range.count == 0) return;
  mesh_.Use();
  SetMat4(mesh_.Uniform("uViewProjection"), camera.projection * camera.view);
  SetVec3(mesh_.Uniform("uCameraPosition"), camera.position);
  SetVec3(mesh_.Uniform("uLightDirection"), sun.direction);
  SetVec3(mesh_.Uniform("uLightColor"), sun.color);
  // Stand in when the scene has no settings. The one-argument form fills all components, so
  // equator and ground are greys.
  glm::vec4 sky(0.55f, 0.6f, 0.7f, 1.0f), equator(0.45f), ground(0.3f);
  if (settings) {
    sky = settings->ambientSkyColor();
    equator = settings->ambientEquatorColor();
    ground = settings->ambientGroundColor();
  }
  SetVec3(mesh_.Uniform("uAmbientSky"), glm::vec3(sky));
  SetVec3(mesh_.Uniform("uAmbientEquator"), glm::vec3(equator));
  SetVec3(mesh_.Uniform("uAmbientGround"), glm::vec3(ground));
  SetFog(mesh_, settings);
  glUniform1i(mesh_.Uniform("uShadows"), sun.shadows ? 1 : 0);
  SetMat4(mesh_.Uniform("uShadowViewProjection"), sun.shadowViewProjection);
  // One texel in texture coordinates, 1 / 1024, for stepping to its neighbours;
  // sun.shadowTexelSize is the same texel in world units.
  float texel = 1.0f / kShadowMapSize;
  glUniform1f(mesh_.Uniform("uShadowTexel"), texel);
  // About one and a half texels of the map off the surface.
  glUniform1f(mesh_.Uniform("uShadowNormalOffset"), sun.shadowTexelSize * 1.5f);
  // Bound even when shadows are off, so that the shader's comparison sampler has a depth texture
  // on its unit.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glUniform1i(mesh_.Uniform("uShadowMap"), 0);

  BindData(mesh_);
  DrawCorners(range, stats);
}

// Sets once what all labels share: the program, camera, fog, texture unit and quad. DrawLabel
// relies on it and adds what differs per label.
void SceneRenderer::DrawLabels(const engine::DrawList& list, const engine::CameraView& camera,
                               DrawStats& stats) {
  if (list.labels.empty()) return;
  glDisable(GL_CULL_FACE);  // labels read from the front; from behind they still show
  label_.Use();
  SetMat4(label_.Uniform("uViewProjection"), camera.projection * camera.view);
  SetVec3(label_.Uniform("uCameraPosition"), camera.position);
  SetFog(label_, list.settings);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(label_.Uniform("uTexture"), 0);
  glBindVertexArray(quadVao_);
  for (const engine::LabelItem& label : list.labels) DrawLabel(label, stats);
}

void SceneRenderer::DrawLabel(const engine::LabelItem& label, DrawStats& stats) {
  TextStyle style;
  style.bold = true;
  style.pointSize = kLabelPointSize;
  style.align = LabelAlign(label.alignment);
  style.mipmaps = true;
  const TextImage* image = text_.Get(label.text, style);
  // A label without an image is skipped; the test of lineSkip also guards the division that
  // follows.
  if (!image || image->lineSkip <= 0) return;
  // characterSize is the height of one line in the label's units, and height / lineSkip counts the
  // lines. With 0.5, an image 160 pixels high and a lineSkip of 80, the block is 1 high; if the
  // image is 320 wide, it is 2 wide.
  float height = label.characterSize * static_cast<float>(image->height) / image->lineSkip;
  float width = height * static_cast<float>(image->width) / static_cast<float>(image->height);
  glm::vec2 share = AnchorShare(label.anchor);
  // Read from right to left: the unit square is scaled to the block, shifted by the anchor's
  // share, then placed in the world. A centred block of 2 by 1 shifts by (-1, -0.5).
  glm::mat4 model =
      label.world *
      glm::translate(glm::mat4(1.0f), glm::vec3(-share.x * width, -share.y * height, 0.0f)) *
      glm::scale(glm::mat4(1.0f), glm::vec3(width, height, 1.0f));
  SetMat4(label_.Uniform("uModel"), model);
  SetVec4(label_.Uniform("uColor"), label.color);
  // The object's origin rather than the middle of the text, and the same for all corners of the
  // quad.
  SetVec3(label_.Uniform("uLabelCenter"), glm::vec3(label.world[3]));
  glBindTexture(GL_TEXTURE_2D, image->fill);
  // The six corners come from quadVao_, which DrawLabels has bound.
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++stats.drawCalls;
  stats.triangles += 2;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
