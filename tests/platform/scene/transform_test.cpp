/*
 * Tests the conversion between Euler angles and quaternions, then the placement of objects in a
 * parent chain. The conversions come first because the later tests set and read rotations through
 * them. Fixed examples cover a turned and scaled parent and both ways of changing parents. The
 * last test reads world values, changes something in the scene, and compares the next reads with
 * values rebuilt from local ones by the Chain functions.
 */
#include "platform/scene/euler.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace engine {
namespace {

// Uses an absolute tolerance because rotations go through sine and cosine, so a component that
// should be 0 or 1 is often off by rounding.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, RoundTripsReadBackInZeroTo360) {
  struct Case {
    glm::vec3 set, read;
  };
  // Negative angles and angles past a full turn come back wrapped: -10 reads 350 and 370 reads 10.
  // The steepest pitch here is 80, short of 90, where yaw and roll turn about the same axis and
  // can no longer be told apart.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}}, {{0, 370, 0}, {0, 10, 0}},    {{45, 135, 300}, {45, 135, 300}},
      {{0, 180, 0}, {0, 180, 0}}, {{80, 10, 5}, {80, 10, 5}},   {{0, -0.0001f, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    glm::vec3 e = QuatToEuler(EulerToQuat(c.set));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      // The range is half open: a full turn has to read as 0, not 360.
      EXPECT_LT(e[i], 360.0f);
    }
    // 359.9999 and 0 are the same angle.
    for (int i = 0; i < 3; ++i) {
      // Measures the shorter way round the circle. For 359.9999 against 0, d is 359.9999 and 360 -
      // d is 0.0001, which passes.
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
  // Pitch takes +z to -y, which lies on the yaw axis and stays there. With yaw first, +z would go
  // to +x, lie on the pitch axis and end at (1, 0, 0).
  ExpectVec(q * glm::vec3(0, 0, 1), {0, -1, 0});
  // +x lies on the pitch axis, so only the yaw moves it, to -z.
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
  // The local offset (0, 0, 1) is doubled to (0, 0, 2), turned by the yaw to (2, 0, 0), then added
  // to the parent's (10, 0, 0).
  ExpectVec(child->transform().position(), {12, 0, 0});
  ExpectVec(child->transform().eulerAngles(), {0, 90, 0});
  ExpectVec(child->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
  ExpectVec(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  // Directions take only the rotation: despite the scale of 2 and the offset of 10, the result
  // still has length 1.
  ExpectVec(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectVec(parent->transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});

  child->transform().SetPosition({10, 4, 0});
  // The world offset from the parent is (0, 4, 0). The yaw leaves y alone and the parent's scale
  // of 2 halves it to 2.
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
  // The world angles stay 0 although the new parent is yawed by 90, so the local rotation has to
  // take up the opposite turn.
  ExpectVec(o->transform().eulerAngles(), {0, 0, 0});

  GameObject* b = scene.CreateObject("b");
  b->transform().SetLocalPosition({1, 1, 1});
  b->SetParent(a, /*worldPositionStays=*/false);
  ExpectVec(b->transform().localPosition(), {1, 1, 1});
  // Under the yaw of 90, local z becomes world x and local x becomes world -z, so (1, 1, 1) turns
  // into (1, 1, -1). Adding the parent's x of 5 gives (6, 1, -1).
  ExpectVec(b->transform().position(), {6, 1, -1});

  // Without the second argument the world placement is kept. The object joins "a" as a root, while
  // "b" stays a child, hence two roots.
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
  // The child's own local values are untouched, so the growth can come only from the parent's
  // move. The size of the step is left open.
  EXPECT_GT(b->transform().hierarchyVersion(), before);
}

// World values computed from scratch over the chain's local values, by the arithmetic the
// transform uses, so that a kept value that missed a change shows as a difference in any bit.
glm::mat4 ChainMatrix(const Transform& t) {
  // The parent's matrix stands on the left, so the local matrix is applied to a point first. The
  // recursion ends at a root, whose local matrix is its world matrix.
  return t.parent() ? ChainMatrix(*t.parent()) * t.localMatrix() : t.localMatrix();
}
glm::quat ChainRotation(const Transform& t) {
  // Normalizes once per level below the root and returns the root's rotation as it is. The results
  // are compared exactly, so adding or dropping a normalize would change the last bits.
  return t.parent() ? glm::normalize(ChainRotation(*t.parent()) * t.localRotation())
                    : t.localRotation();
}
glm::vec3 ChainScale(const Transform& t) {
  // Multiplies scales component by component, with no regard for the rotations between the levels.
  return t.parent() ? ChainScale(*t.parent()) * t.localScale() : t.localScale();
}
glm::vec3 ChainPosition(const Transform& t) {
  // The w of 1 lets the parent's translation take part; with 0 only its rotation and scale would
  // apply.
  return t.parent() ? glm::vec3(ChainMatrix(*t.parent()) * glm::vec4(t.localPosition(), 1.0f))
                    : t.localPosition();
}

// World values read once, then a change somewhere in or around the chain: the next reads give
// exactly what the chain's new local values give.
TEST(Transform, WorldValuesFollowEveryChangeOfTheChain) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. Each gets all four
    // objects and names only those it uses.
    void (*change)(GameObject& root, GameObject& mid, GameObject& leaf, GameObject& other);
  };
  const Case cases[] = {
      {"root moved",
       [](GameObject& root, GameObject&, GameObject&, GameObject&) {
         root.transform().SetPosition({4, -2, 9});
       }},
      {"middle turned",
       [](GameObject&, GameObject& mid, GameObject&, GameObject&) {
         mid.transform().SetLocalEulerAngles({10, 200, -5});
       }},
      {"root scaled",
       [](GameObject& root, GameObject&, GameObject&, GameObject&) {
         root.transform().SetLocalScale({2, 0.5f, 3});
       }},
      {"leaf moved in world space",
       [](GameObject&, GameObject&, GameObject& leaf, GameObject&) {
         leaf.transform().SetPositionAndRotation({1, 2, 3}, EulerToQuat({0, 45, 0}));
       }},
      {"leaf moved under another object, keeping its world placement",
       [](GameObject&, GameObject&, GameObject& leaf, GameObject& other) {
         leaf.SetParent(&other, true);
       }},
      {"leaf moved under another object, keeping its local placement",
       [](GameObject&, GameObject&, GameObject& leaf, GameObject& other) {
         leaf.SetParent(&other, false);
       }},
      {"middle made a root", [](GameObject&, GameObject& mid, GameObject&,
                                GameObject&) { mid.SetParent(nullptr, false); }},
      {"another object moved",
       [](GameObject&, GameObject&, GameObject&, GameObject& other) {
         // This object is outside the leaf's chain, so the leaf's world values must come out as
         // before.
         other.transform().SetPosition({0, 50, 0});
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case builds its own scene, so one case's change cannot carry over into the next.
    Scene scene;
    GameObject* root = scene.CreateObject("root");
    GameObject* mid = scene.CreateObject("mid", root);
    GameObject* leaf = scene.CreateObject("leaf", mid);
    GameObject* other = scene.CreateObject("other");
    root->transform().SetLocalPosition({1, 2, 3});
    root->transform().SetLocalEulerAngles({0, 30, 0});
    mid->transform().SetLocalPosition({0, 1, 5});
    mid->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    leaf->transform().SetLocalPosition({0.3f, 0, -0.2f});
    leaf->transform().SetLocalEulerAngles({5, 0, 15});
    other->transform().SetLocalPosition({-7, 0, 2});
    other->transform().SetLocalEulerAngles({0, 90, 0});
    // Read everything once, as bodies and renderers do every frame.
    (void)leaf->transform().localToWorldMatrix();
    (void)leaf->transform().rotation();
    (void)leaf->transform().lossyScale();
    (void)mid->transform().localToWorldMatrix();
    (void)leaf->transform().worldToLocalMatrix();
    (void)mid->transform().worldToLocalMatrix();

    // The change has to come after the reads above; without them there would be no earlier world
    // values that could wrongly survive it.
    test.change(*root, *mid, *leaf, *other);
    const Transform& t = leaf->transform();
    EXPECT_EQ(t.localToWorldMatrix(), ChainMatrix(t));
    EXPECT_EQ(t.position(), ChainPosition(t));
    EXPECT_EQ(t.rotation(), ChainRotation(t));
    EXPECT_EQ(t.lossyScale(), ChainScale(t));
    EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(ChainMatrix(t)));
    // The middle object is checked too: its inverse was also read before the change, and it must
    // follow the root's changes and ignore the leaf's.
    EXPECT_EQ(mid->transform().worldToLocalMatrix(), glm::inverse(ChainMatrix(mid->transform())));
  }
}

}  // namespace
}  // namespace engine
