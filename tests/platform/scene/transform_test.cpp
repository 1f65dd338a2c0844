#include "platform/scene/euler.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace engine {
namespace {

void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, RoundTripsReadBackInZeroTo360) {
  struct Case {
    glm::vec3 set, read;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}}, {{0, 370, 0}, {0, 10, 0}},    {{45, 135, 300}, {45, 135, 300}},
      {{0, 180, 0}, {0, 180, 0}}, {{80, 10, 5}, {80, 10, 5}},   {{0, -0.0001f, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    glm::vec3 e = QuatToEuler(EulerToQuat(c.set));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    // 359.9999 and 0 are the same angle.
    for (int i = 0; i < 3; ++i) {
      float d = std::fabs(e[i] - c.read[i]);
      EXPECT_LT(std::min(d, 360.0f - d), 1e-2f) << "axis " << i << " of " << c.set[i];
    }
  }
}

TEST(Euler, YawTurnsForwardAndPitchTipsItDown) {
  ExpectVec(EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectVec(EulerToQuat({0, 30, 0}) * glm::vec3(0, 0, 1), {0.5f, 0, 0.8660254f});
  ExpectVec(EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  ExpectVec(EulerToQuat({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
  // Applied z, then x, then y.
  glm::quat q = EulerToQuat({90, 90, 0});
  ExpectVec(q * glm::vec3(0, 0, 1), {0, -1, 0});
  ExpectVec(q * glm::vec3(1, 0, 0), {0, 0, -1});
}

TEST(Transform, WorldAndLocalThroughAParent) {
  Scene scene;
  GameObject* parent = scene.CreateObject("parent");
  GameObject* child = scene.CreateObject("child", parent);
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetLocalPosition({0, 0, 1});
  ExpectVec(child->transform().position(), {12, 0, 0});
  ExpectVec(child->transform().eulerAngles(), {0, 90, 0});
  ExpectVec(child->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
  ExpectVec(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  ExpectVec(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectVec(parent->transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});

  child->transform().SetPosition({10, 4, 0});
  ExpectVec(child->transform().localPosition(), {0, 2, 0});
}

TEST(Transform, SetParentKeepsWorldOrLocalPlacement) {
  Scene scene;
  GameObject* a = scene.CreateObject("a");
  a->transform().SetPosition({5, 0, 0});
  a->transform().SetEulerAngles({0, 90, 0});
  GameObject* o = scene.CreateObject("o");
  o->transform().SetPosition({1, 2, 3});

  o->SetParent(a, /*worldPositionStays=*/true);
  ExpectVec(o->transform().position(), {1, 2, 3});
  ExpectVec(o->transform().eulerAngles(), {0, 0, 0});

  GameObject* b = scene.CreateObject("b");
  b->transform().SetLocalPosition({1, 1, 1});
  b->SetParent(a, /*worldPositionStays=*/false);
  ExpectVec(b->transform().localPosition(), {1, 1, 1});
  ExpectVec(b->transform().position(), {6, 1, -1});

  o->SetParent(nullptr);
  ExpectVec(o->transform().position(), {1, 2, 3});
  EXPECT_EQ(scene.roots().size(), 2u);
}

TEST(Transform, HierarchyVersionChangesWhenAnAncestorMoves) {
  Scene scene;
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b", a);
  uint64_t before = b->transform().hierarchyVersion();
  a->transform().SetPosition({1, 0, 0});
  EXPECT_GT(b->transform().hierarchyVersion(), before);
}

}  // namespace
}  // namespace engine
