/*
 * Measures boxes around meshes and scenes, and builds orthographic cameras from a box or a sphere.
 * The top-down and shadow cameras both take the inverse of a camera-to-world pose as their view
 * and pair it with a left-handed projection. ViewSliceSphere yields the kind of sphere that
 * ShadowViewProjection takes as its focus. The functions share no state.
 */
#include "app/frame/view_fit.h"

#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace brick::app {
namespace {

// The pose (camera to world) of a camera at `eye` looking along `forward` with `up` up; the
// columns are its right, up and forward axes, as Camera's view space has them.
glm::mat4 Pose(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& upHint) {
  glm::vec3 f = glm::normalize(forward);
  // The order of the cross product makes the axes left-handed: up +y and forward +z give right +x.
  // A hint parallel to the forward axis would give a zero vector, which cannot be normalized.
  glm::vec3 r = glm::normalize(glm::cross(upHint, f));
  glm::vec3 u = glm::cross(f, r);
  glm::mat4 pose(1.0f);
  pose[0] = glm::vec4(r, 0.0f);
  pose[1] = glm::vec4(u, 0.0f);
  pose[2] = glm::vec4(f, 0.0f);
  pose[3] = glm::vec4(eye, 1.0f);
  return pose;
}

// A world up that is not parallel to `forward`.
glm::vec3 UpHint(const glm::vec3& forward) {
  return std::fabs(forward.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
}

}  // namespace

void Bounds::Add(const glm::vec3& point) {
  if (empty) {
    // The first point sets both corners, so the default zeros never pull the origin into the box.
    min = max = point;
    empty = false;
    return;
  }
  min = glm::min(min, point);
  max = glm::max(max, point);
}

void Bounds::Add(const Bounds& other) {
  if (other.empty) return;
  Add(other.min);
  Add(other.max);
}

Bounds MeshBounds(const engine::Mesh& mesh) {
  Bounds b;
  for (const engine::MeshVertex& v : mesh.vertices) b.Add(v.position);
  return b;
}

Bounds DrawListBounds(const engine::DrawList& list) {
  Bounds all;
  for (const engine::DrawBatch& batch : list.batches) {
    Bounds local = MeshBounds(*batch.mesh);
    if (local.empty) continue;
    for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
      const glm::mat4& world = list.items[i].world;
      for (int corner = 0; corner < 8; ++corner) {
        // The bits of `corner` choose the maximum on x, y and z: 5 takes max x, min y, max z. All
        // eight corners are needed because a rotation can make a different one the extreme.
        glm::vec3 p((corner & 1) ? local.max.x : local.min.x,
                    (corner & 2) ? local.max.y : local.min.y,
                    (corner & 4) ? local.max.z : local.min.z);
        all.Add(glm::vec3(world * glm::vec4(p, 1.0f)));
      }
    }
  }
  return all;
}

engine::CameraView TopDownView(const Bounds& bounds, glm::ivec2 imageSize, float margin) {
  Bounds box = bounds;
  if (box.empty) box.Add(glm::vec3(0.0f));
  glm::vec3 size = box.size();
  // The minimum of 1 gives a single point some room when the margin is positive: at 0.05 its frame
  // starts 0.1 wide.
  float extent = std::max({size.x, size.z, 1.0f});
  float pad = extent * std::max(margin, 0.0f);
  float width = size.x + 2.0f * pad;
  float height = size.z + 2.0f * pad;
  float aspect = imageSize.y > 0 ? static_cast<float>(imageSize.x) / imageSize.y : 1.0f;
  // Grow one side so that the box keeps its proportions in the image.
  if (width / height < aspect) {
    // A 10 by 10 frame in a 200 by 100 image has ratio 1 against 2, so its width becomes 20.
    width = height * aspect;
  } else {
    height = width / aspect;
  }
  glm::vec3 center = box.center();
  // A box 5 high puts the eye 15 above its top, so the box lies at depths 15 to 20, well inside
  // the far plane at 35.
  float above = size.y + 10.0f;
  glm::vec3 eye(center.x, box.max.y + above, center.z);
  engine::CameraView view;
  view.valid = true;
  view.position = eye;
  // The hint is +z because +y would be parallel to the view direction.
  view.view = glm::inverse(Pose(eye, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
  view.projection = glm::orthoLH_NO(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f,
                                    0.1f, above + size.y + above);
  view.screenSize = imageSize;
  return view;
}

Sphere ViewSliceSphere(const engine::CameraView& camera, float distance) {
  const glm::mat4& p = camera.projection;
  // A perspective projection keeps 1 / tan(half angle) on its diagonal and w = view z; near
  // and far come back from its depth row.
  float near = p[3][2] / (p[2][2] + 1.0f);
  float far = p[3][2] / (p[2][2] - 1.0f);
  // Both quotients come out negative, hence the absolute values: near 1 and far 3 give a depth row
  // of 2 and -3, and so -1 and -3.
  float nearDist = std::max(std::fabs(near), 0.01f);
  // The upper limit is kept at or above the lower one, as std::clamp requires, and the slice
  // always has some depth.
  float farDist =
      std::clamp(distance, nearDist + 0.01f, std::max(std::fabs(far), nearDist + 0.01f));
  glm::mat4 pose = glm::inverse(camera.view);
  std::array<glm::vec3, 8> corners;
  int n = 0;
  for (float z : {nearDist, farDist}) {
    // Half the view's width at depth z: with 2 on the diagonal, depth 10 gives 5.
    float hx = z / p[0][0];
    float hy = z / p[1][1];
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f})
        corners[n++] = glm::vec3(pose * glm::vec4(sx * hx, sy * hy, z, 1.0f));
  }
  glm::vec3 center(0.0f);
  for (const glm::vec3& c : corners) center += c;
  center /= 8.0f;
  float radius = 0.0f;
  // The farthest corner sets the radius, so the sphere holds the whole slice, though it need not
  // be the smallest that does.
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
  return {center, std::max(radius, 0.01f)};
}

glm::mat4 ShadowViewProjection(const Sphere& focus, const glm::vec3& direction, int resolution,
                               float depthReach) {
  glm::vec3 dir = glm::normalize(direction);
  glm::mat4 basis = Pose(glm::vec3(0.0f), dir, UpHint(dir));
  glm::vec3 right(basis[0]), up(basis[1]);
  // Snap the centre's position across the light to whole texels of the map.
  float texel = 2.0f * focus.radius / static_cast<float>(std::max(resolution, 1));
  // Radius 32 at 1024 texels makes a texel 0.0625, so 10.1 snaps to 10.0625. The position along
  // the light is not snapped, since moving that way does not shift the texel grid.
  float x = std::floor(glm::dot(focus.center, right) / texel) * texel;
  float y = std::floor(glm::dot(focus.center, up) / texel) * texel;
  float along = glm::dot(focus.center, dir);
  glm::vec3 center = right * x + up * y + dir * along;
  // With radius 10 and reach 50 the eye stands 60 back, so the sphere fills depths 50 to 70 and
  // casters have the first 50.
  float back = focus.radius + std::max(depthReach, 0.0f);
  glm::mat4 view = glm::inverse(Pose(center - dir * back, dir, UpHint(dir)));
  glm::mat4 projection = glm::orthoLH_NO(-focus.radius, focus.radius, -focus.radius, focus.radius,
                                         0.0f, back + focus.radius);
  return projection * view;
}

}  // namespace brick::app
