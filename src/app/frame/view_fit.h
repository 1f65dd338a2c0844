// Cameras the front end makes itself: the top-down map of a level (for designers' previews),
// and the region the sun's shadow map covers. Plain math over the draw list, no GL.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class DrawList;
class Mesh;
struct CameraView;
}  // namespace engine

namespace brick::app {

// An axis-aligned box in world units; empty until something is added.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool empty = true;

  void Add(const glm::vec3& point);
  void Add(const Bounds& other);
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

// The box of a mesh's vertices in its own space.
Bounds MeshBounds(const engine::Mesh& mesh);
// The world box of every item of the draw list (each mesh's box through its world matrix).
Bounds DrawListBounds(const engine::DrawList& list);

// An orthographic camera looking straight down (world -y), world +z up on the image and +x to
// the right, framing `bounds` with a margin of `margin` (a share of the larger extent) in an
// image of `imageSize` pixels without distorting it. An empty box frames the origin.
engine::CameraView TopDownView(const Bounds& bounds, glm::ivec2 imageSize, float margin = 0.05f);

// A sphere in world units.
struct Sphere {
  glm::vec3 center{0.0f};
  float radius = 1.0f;
};

// The sphere around the part of a perspective camera's view out to `distance` (or its far
// plane, if nearer): what the shadow map needs to cover.
Sphere ViewSliceSphere(const engine::CameraView& camera, float distance);

// The light's view and projection for a shadow map of `resolution` texels covering `focus`,
// for a light travelling along `direction` (unit). The depth range reaches `depthReach` world
// units beyond the sphere towards the light, so casters outside the view still throw shadows
// into it. The centre is snapped to whole texels so shadows do not shimmer as the camera moves.
glm::mat4 ShadowViewProjection(const Sphere& focus, const glm::vec3& direction, int resolution,
                               float depthReach);

}  // namespace brick::app
