/*
 * Checks how a camera maps world points to screen pixels and back to rays, its clip depth and how
 * the main camera is found. The fixture builds each camera on a tagged object in its scene, placed
 * and turned before the camera is added, so tests start from a known pose. Screen coordinates
 * start at the bottom left, and z carries the distance ahead of the camera, negative behind it.
 */
#include "platform/render/camera.h"

#include "platform/scene/scene.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace engine {
namespace {

// A portrait screen and a camera at `position` turned by `euler` degrees, fov 60.
class CameraTest : public ::testing::Test {
 protected:
  Camera* MakeCamera(glm::vec3 position, glm::vec3 euler) {
    GameObject* o = scene.CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
  Scene scene;  // 1080 x 1920
};

TEST_F(CameraTest, PointsAheadLandAtTheCentreAndOthersOnTheirSide) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 540.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 960.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);

  EXPECT_LT(cam->WorldToScreenPoint({-1, 0, 10}).x, 540.0f);
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 540.0f);
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 960.0f);
  EXPECT_LT(cam->WorldToScreenPoint({0, -1, 10}).y, 960.0f);
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0.0f);

  // The frustum's edges at distance 10: half height 10 tan 30, half width that times 9 / 16.
  float halfHeight = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
  // 5.77 up and 3.25 across at distance 10 is the frustum's top right edge, so it lands at pixel
  // (1080, 1920).
  glm::vec3 corner = cam->WorldToScreenPoint({halfHeight * 0.5625f, halfHeight, 10});
  EXPECT_NEAR(corner.x, 1080.0f, 0.05f);
  EXPECT_NEAR(corner.y, 1920.0f, 0.05f);
}

TEST_F(CameraTest, FollowsTheCameraTurnAndPosition) {
  // Yawed 90 degrees: looking along +x, its right is -z.
  Camera* cam = MakeCamera({0, 5, 0}, {0, 90, 0});
  glm::vec3 ahead = cam->WorldToScreenPoint({10, 5, 0});
  EXPECT_NEAR(ahead.x, 540.0f, 1e-2f);
  EXPECT_NEAR(ahead.y, 960.0f, 1e-2f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
  EXPECT_GT(cam->WorldToScreenPoint({10, 5, -1}).x, 540.0f);
  EXPECT_LT(cam->WorldToScreenPoint({10, 5, 1}).x, 540.0f);
  // Pitched down 30 degrees as well: a point straight below-ahead on that line is centred.
  cam->transform().SetEulerAngles({30, 90, 0});
  // Ten units along the forward direction (0.866, -0.5, 0) from (0, 5, 0) reach (8.66, 0, 0), and
  // 8.66 is 5 times the root of 3.
  glm::vec3 below = cam->WorldToScreenPoint({std::sqrt(3.0f) * 5.0f, 0, 0});
  EXPECT_NEAR(below.x, 540.0f, 1e-2f);
  EXPECT_NEAR(below.y, 960.0f, 1e-2f);
}

TEST_F(CameraTest, ScreenPointRayPassesThroughThePointThatLandsThere) {
  Camera* cam = MakeCamera({1, 2, 3}, {20, 40, 0});
  const glm::vec3 points[] = {{4, 1, 12}, {-3, 5, 9}, {6, -2, 8}};
  for (const glm::vec3& p : points) {
    glm::vec3 s = cam->WorldToScreenPoint(p);
    ASSERT_GT(s.z, 0.0f);
    Ray ray = cam->ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Measured from the ray's own origin, so the check holds whether rays begin at the camera or
    // farther along the same line. The dot product allows about a quarter of a degree.
    glm::vec3 toPoint = glm::normalize(p - ray.origin);
    EXPECT_GT(glm::dot(toPoint, ray.direction), 0.99999f);
  }
}

TEST_F(CameraTest, ProjectionMapsTheClipPlanesToOpenGlDepth) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->SetClipPlanes(0.5f, 100.0f);
  glm::mat4 vp = cam->projectionMatrix() * cam->viewMatrix();
  // Depth is read after the divide by w: 0.5 ahead must give -1 and 100 ahead 1.
  glm::vec4 nearPoint = vp * glm::vec4(0, 0, 0.5f, 1);
  glm::vec4 farPoint = vp * glm::vec4(0, 0, 100.0f, 1);
  EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-5f);
  EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
}

TEST_F(CameraTest, MainCameraIsTheLiveOneTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(scene), nullptr);
  scene.CreateObject("other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(scene), nullptr);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::Main(scene), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene), nullptr);
  // Enabled again first, so that only the inactive object can explain the null below.
  cam->SetEnabled(true);
  cam->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(scene), nullptr);
}

}  // namespace
}  // namespace engine
