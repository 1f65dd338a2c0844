#include "app/frame/view_fit.h"

#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <array>

namespace brick::app {
namespace {

glm::vec3 Ndc(const glm::mat4& viewProjection, const glm::vec3& p) {
  glm::vec4 c = viewProjection * glm::vec4(p, 1.0f);
  return glm::vec3(c) / c.w;
}

TEST(TopDownView, FramesTheBoxFromAboveWithForwardUpAndRightRight) {
  Bounds box;
  box.Add({-2.0f, 0.0f, 0.0f});
  box.Add({2.0f, 3.0f, 100.0f});  // a long course along z
  engine::CameraView view = TopDownView(box, {540, 960}, 0.0f);
  glm::mat4 vp = view.projection * view.view;
  // Every corner is inside the picture and in front of the camera.
  for (int i = 0; i < 8; ++i) {
    glm::vec3 p((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                (i & 4) ? box.max.z : box.min.z);
    glm::vec3 ndc = Ndc(vp, p);
    EXPECT_LE(std::abs(ndc.x), 1.0001f) << i;
    EXPECT_LE(std::abs(ndc.y), 1.0001f) << i;
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
  }
  // The course's far end is at the top, +x to the right; the long axis fills the height.
  EXPECT_NEAR(Ndc(vp, {0, 0, 100}).y, 1.0f, 1e-4f);
  EXPECT_NEAR(Ndc(vp, {0, 0, 0}).y, -1.0f, 1e-4f);
  EXPECT_GT(Ndc(vp, {2, 0, 50}).x, Ndc(vp, {-2, 0, 50}).x);
  // Higher points are nearer the camera (smaller depth).
  EXPECT_LT(Ndc(vp, {0, 3, 50}).z, Ndc(vp, {0, 0, 50}).z);
  // Square pixels: one unit along x spans as many pixels as one unit along z.
  float xPixels = (Ndc(vp, {1, 0, 50}).x - Ndc(vp, {0, 0, 50}).x) * 540.0f * 0.5f;
  float zPixels = (Ndc(vp, {0, 0, 51}).y - Ndc(vp, {0, 0, 50}).y) * 960.0f * 0.5f;
  EXPECT_NEAR(xPixels, zPixels, 1e-3f);
}

TEST(DrawListBounds, TakesEachMeshThroughItsWorldMatrix) {
  engine::Mesh mesh;
  mesh.vertices = {{.position = {-0.5f, -0.5f, -0.5f}}, {.position = {0.5f, 0.5f, 0.5f}}};
  mesh.indices = {0, 1, 1};
  engine::DrawList list;
  glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
  list.items = {{.mesh = &mesh, .world = glm::mat4(1.0f)}, {.mesh = &mesh, .world = moved}};
  list.batches = {{&mesh, nullptr, 0, 2}};
  Bounds b = DrawListBounds(list);
  ASSERT_FALSE(b.empty);
  EXPECT_EQ(b.min, glm::vec3(-0.5f, -1.0f, -1.0f));
  EXPECT_EQ(b.max, glm::vec3(11.0f, 1.0f, 1.0f));
  EXPECT_TRUE(DrawListBounds(engine::DrawList{}).empty);
}

TEST(ShadowViewProjection, KeepsTheFocusInsideTheMapAndSnapsToTexels) {
  Sphere focus{{3.3f, 1.0f, 20.7f}, 10.0f};
  glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
  glm::mat4 m = ShadowViewProjection(focus, sun, 1024, 50.0f);
  for (glm::vec3 d : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
    for (float s : {-1.0f, 1.0f}) {
      glm::vec3 ndc = Ndc(m, focus.center + d * (s * focus.radius * 0.95f));
      EXPECT_LE(std::abs(ndc.x), 1.0f);
      EXPECT_LE(std::abs(ndc.y), 1.0f);
      EXPECT_GT(ndc.z, -1.0f);
      EXPECT_LT(ndc.z, 1.0f);
    }
  }
  // A caster up to 50 units towards the sun still lands in the depth range.
  EXPECT_GT(Ndc(m, focus.center - sun * 55.0f).z, -1.0f);
  // Moving the focus by less than a texel across the light keeps the same map.
  Sphere nudged = focus;
  nudged.center += glm::vec3(0.0f, 0.0f, 0.001f);
  glm::mat4 n = ShadowViewProjection(nudged, sun, 1024, 50.0f);
  glm::vec3 a = Ndc(m, {0, 0, 0});
  glm::vec3 b = Ndc(n, {0, 0, 0});
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST(ViewSliceSphere, HoldsTheViewOutToTheDistance) {
  engine::CameraView camera;
  camera.view = glm::lookAtLH(glm::vec3(0, 5, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
  camera.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5625f, 0.3f, 1000.0f);
  Sphere s = ViewSliceSphere(camera, 40.0f);
  glm::mat4 pose = glm::inverse(camera.view);
  for (float z : {0.3f, 20.0f, 40.0f}) {
    float hy = z * std::tan(glm::radians(30.0f));
    float hx = hy * 0.5625f;
    for (glm::vec2 c : {glm::vec2(-hx, -hy), glm::vec2(hx, hy), glm::vec2(hx, -hy)}) {
      glm::vec3 p(pose * glm::vec4(c, z, 1.0f));
      EXPECT_LE(glm::length(p - s.center), s.radius * 1.0001f) << z;
    }
  }
  // Not much more than the slice itself: the far rectangle's half-diagonal bounds it below.
  EXPECT_LT(s.radius, 40.0f);
}

}  // namespace
}  // namespace brick::app
