/*
 * Checks sphere-based culling by running a list of placed cubes through the same visibility
 * routine twice, once against the camera's clip volume and once against the sun's shadow volume.
 * The fixture derives the shadow matrix from the camera, and Check compares the surviving indices
 * with the two flags of each case. A separate test pins the arithmetic of the bounding spheres
 * that the culling rests on.
 */
#include "app/frame/view_cull.h"

#include "app/frame/instance_batches.h"
#include "platform/render/builtin_meshes.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace brick::app {
namespace {

// A camera at the origin looking along +z, as the runner's camera looks down the course, and
// the sun's shadow map over the first 45 units of its view, as the renderer fits it.
class ViewCullTest : public ::testing::Test {
 protected:
  // Order matters here: the focus sphere comes from the finished projection, and the shadow matrix
  // from that sphere.
  ViewCullTest() {
    camera_.valid = true;
    camera_.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 9.0f / 16.0f, 0.3f, 100.0f);
    focus_ = ViewSliceSphere(camera_, 45.0f);
    shadow_ = ShadowViewProjection(focus_, sun_, 1024, 60.0f);
  }
  struct Case {
    std::string name;
    glm::mat4 world;
    bool drawn;
    bool castsShadow;
  };
  // Each case one instance of a unit cube; which of them each pass submits.
  void Check(const std::vector<Case>& cases) {
    // The draw starts at instance 0, so a surviving index is also the index of its case.
    InstancedDraw draw{cube_.get(), false, 0, static_cast<uint32_t>(cases.size())};
    std::vector<InstanceData> instances;
    for (const Case& c : cases) instances.push_back({.world = c.world});
    Sphere bounds = MeshSphere(*cube_);
    std::vector<uint32_t> drawn, cast;
    AppendVisible(draw, bounds, instances, ClipVolume(camera_.projection * camera_.view), drawn);
    AppendVisible(draw, bounds, instances, ClipVolume(shadow_), cast);
    for (uint32_t i = 0; i < cases.size(); ++i) {
      auto in = [i](const std::vector<uint32_t>& v) {
        return std::find(v.begin(), v.end(), i) != v.end();
      };
      EXPECT_EQ(in(drawn), cases[i].drawn) << cases[i].name;
      EXPECT_EQ(in(cast), cases[i].castsShadow) << cases[i].name;
    }
  }
  static glm::mat4 At(glm::vec3 p, float scale = 1.0f) {
    return glm::scale(glm::translate(glm::mat4(1.0f), p), glm::vec3(scale));
  }

  engine::CameraView camera_;
  // Points the way the light travels, so subtracting it moves towards the sun.
  glm::vec3 sun_ = glm::normalize(glm::vec3(0.0f, -1.0f, 0.3f));
  Sphere focus_;
  glm::mat4 shadow_{1.0f};
  std::shared_ptr<const engine::Mesh> cube_ = engine::BuiltinMesh("Builtin/Cube");
};

TEST_F(ViewCullTest, DropsOnlyWhatNeitherTheViewNorTheShadowMapCanShow) {
  // Half the height of the view 10 units ahead.
  float top = 10.0f * std::tan(glm::radians(30.0f));
  // A unit cube's sphere has radius 0.87, and a centre d above the edge lies d * cos(30 degrees)
  // from the slanted top plane: 0.4 gives 0.35, which reaches in; 1.5 gives 1.30, which does not;
  // 4.0 gives 3.46, well within the radius of 8.66 at scale 10.
  Check({
      {"ahead", At({0, 0, 10}), true, true},
      {"behind the camera", At({0, 0, -8}), false, true},
      {"poking in over the top edge", At({0, top + 0.4f, 10}), true, true},
      {"just above the top edge", At({0, top + 1.5f, 10}), false, true},
      {"scaled up until it reaches in", At({0, top + 4.0f, 10}, 10.0f), true, true},
      {"towards the sun, out of view", At(focus_.center - sun_ * 40.0f), false, true},
      {"beyond the far plane", At({0, 0, 150}), false, false},
      {"far to the side", At({300, 0, 20}), false, false},
      {"beneath the ground, away from the sun", At(focus_.center + sun_ * 80.0f), false, false},
  });
}

TEST(WorldSphere, FollowsTheMatrixAndItsLargestScale) {
  engine::Mesh mesh;
  mesh.vertices = {{.position = {0, 0, 0}}, {.position = {2, 2, 1}}};
  Sphere local = MeshSphere(mesh);
  EXPECT_EQ(local.center, glm::vec3(1.0f, 1.0f, 0.5f));
  EXPECT_FLOAT_EQ(local.radius, 1.5f);
  glm::mat4 world =
      glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)), glm::vec3(1.0f, 3.0f, 2.0f));
  // The local radius is half the box diagonal, sqrt(4 + 4 + 1) / 2 = 1.5; the largest scale, 3,
  // makes it 4.5, so the sphere still encloses an unevenly stretched mesh.
  Sphere moved = WorldSphere(local, world);
  EXPECT_EQ(moved.center, glm::vec3(11.0f, 3.0f, 1.0f));
  EXPECT_FLOAT_EQ(moved.radius, 4.5f);
  EXPECT_FLOAT_EQ(MeshSphere(engine::Mesh{}).radius, 0.0f);
}

}  // namespace
}  // namespace brick::app
