/*
 * Takes six planes from a view-projection matrix and tests each instance's bounding sphere against
 * them in world space. The test errs towards keeping: a sphere outside near a corner can pass,
 * because no single plane has it wholly beyond.
 */
#include "app/frame/view_cull.h"

#include "platform/render/mesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace brick::app {
namespace {

// Room left around every sphere, so an instance touching a plane's edge is never dropped.
constexpr float kMarginShare = 0.01f;
constexpr float kMarginUnits = 0.05f;

// glm stores columns, so a row takes one component from each.
glm::vec4 Row(const glm::mat4& m, int i) {
  return {m[0][i], m[1][i], m[2][i], m[3][i]};
}

}  // namespace

ClipVolume::ClipVolume(const glm::mat4& viewProjection) {
  glm::vec4 w = Row(viewProjection, 3);
  for (int axis = 0; axis < 3; ++axis) {
    glm::vec4 r = Row(viewProjection, axis);
    // Clip space keeps -w <= r <= w, which is w + r >= 0 and w - r >= 0: one plane for each side.
    planes_[2 * axis] = w + r;
    planes_[2 * axis + 1] = w - r;
  }
  for (glm::vec4& plane : planes_) {
    float length = glm::length(glm::vec3(plane));
    // Dividing by the normal's length turns the plane's value into a world distance that can be
    // compared with a radius.
    if (length > 0.0f) plane /= length;
  }
}

bool ClipVolume::Touches(const Sphere& sphere) const {
  float reach = sphere.radius * (1.0f + kMarginShare) + kMarginUnits;
  return std::all_of(planes_.begin(), planes_.end(), [&](const glm::vec4& plane) {
    return glm::dot(glm::vec3(plane), sphere.center) + plane.w >= -reach;
  });
}

Sphere MeshSphere(const engine::Mesh& mesh) {
  Bounds box = MeshBounds(mesh);
  if (box.empty) return {glm::vec3(0.0f), 0.0f};
  return {box.center(), 0.5f * glm::length(box.size())};
}

Sphere WorldSphere(const Sphere& local, const glm::mat4& world) {
  // Column lengths are the scales along the local axes: scales 1, 3 and 2 turn radius 0.5 into
  // 1.5.
  float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                          glm::length(glm::vec3(world[2]))});
  return {glm::vec3(world * glm::vec4(local.center, 1.0f)), local.radius * scale};
}

void AppendVisible(const InstancedDraw& draw, const Sphere& meshBounds,
                   const std::vector<InstanceData>& instances, const ClipVolume& volume,
                   std::vector<uint32_t>& out) {
  for (uint32_t i = draw.firstInstance; i < draw.firstInstance + draw.instanceCount; ++i)
    if (volume.Touches(WorldSphere(meshBounds, instances[i].world))) out.push_back(i);
}

}  // namespace brick::app
