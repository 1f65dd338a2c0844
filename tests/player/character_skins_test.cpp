// The 24 character skins in assets/character/: each loads, carries a complete Character, stands
// on its feet facing +z at a readable size, has a basket on its back that fits its brick stack,
// and plays a different move for every animation state.
#include "player/character.h"

#include "data/main_const.h"
#include "platform/anim/animator.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace brick {
namespace {

// World-space box around every vertex of every renderer under `root`.
struct Bounds {
  // The box starts inside out, so the first point added sets both corners. A box that got no
  // points stays inverted, with a negative size.
  glm::vec3 min{std::numeric_limits<float>::max()};
  // lowest() is the most negative float; min() would be the smallest positive one and would hide
  // points below zero.
  glm::vec3 max{std::numeric_limits<float>::lowest()};
  void Add(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  glm::vec3 size() const { return max - min; }
};

Bounds RendererBounds(const engine::GameObject& root) {
  Bounds b;
  std::vector<engine::MeshFilter*> filters;
  root.GetComponentsInChildren(filters);
  for (engine::MeshFilter* f : filters) {
    if (!f->mesh) continue;
    const engine::Transform& t = f->gameObject().transform();
    // Vertices are taken through their own object's transform, so offsets, rotations and scales in
    // the hierarchy count towards the measured size.
    for (const engine::MeshVertex& v : f->mesh->vertices) b.Add(t.TransformPoint(v.position));
  }
  return b;
}

// The local poses of every node below `root`, to tell one move from another.
std::vector<glm::vec3> Pose(const engine::GameObject& root) {
  // Two entries per node, position then angles, depth first. Two poses of the same model therefore
  // line up index by index. The root is left out, so moving the whole model does not count as a
  // different pose.
  std::vector<glm::vec3> pose;
  for (const auto& child : root.children()) {
    const engine::Transform& t = child->transform();
    pose.push_back(t.localPosition());
    pose.push_back(t.localEulerAngles());
    std::vector<glm::vec3> below = Pose(*child);
    pose.insert(pose.end(), below.begin(), below.end());
  }
  return pose;
}

// Sums the lengths of the differences, positions and angles alike, so the result is a measure of
// how unlike two poses are and not a distance in space. Identical poses give 0. Should the lengths
// differ, only the common part is compared.
float PoseDistance(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
  float d = 0.0f;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) d += glm::length(a[i] - b[i]);
  return d;
}

// The parameter is a skin's name, which is also its template's file name under character/. Each
// test gets a scene of its own, so nothing carries over from one skin to the next.
class CharacterSkins : public ::testing::TestWithParam<std::string_view> {
 protected:
  void SetUp() override { engine::Resources::SetRoot(BRICK_ASSETS_DIR); }

  engine::GameObject* Load() {
    std::string path = "character/" + std::string(GetParam());
    engine::TemplateRef t = engine::Resources::LoadTemplate(path);
    EXPECT_TRUE(t) << path;
    // A failed load is recorded above but does not end the test, hence the null result and the
    // ASSERT_NE that follows each call of Load.
    return t ? engine::Instantiate(scene, t) : nullptr;
  }

  engine::Scene scene;
};

TEST_P(CharacterSkins, EveryReferenceOfTheCharacterResolves) {
  engine::GameObject* root = Load();
  ASSERT_NE(root, nullptr);
  auto* character = root->GetComponent<Character>();
  ASSERT_NE(character, nullptr);
  ASSERT_TRUE(character->animator);
  EXPECT_EQ(&character->animator->gameObject(), root);
  ASSERT_TRUE(character->Basket);
  EXPECT_GE(character->BasketWidth, 1);
  EXPECT_GE(character->BasketHeight, 1);
  EXPECT_FALSE(character->bodyRenders.empty());
  EXPECT_FALSE(character->skinRenders.empty());

  // Every renderer has a mesh, is listed once, and the lists hold every renderer of the model,
  // so the red flash reaches all of it.
  std::set<const engine::MeshRenderer*> listed;
  for (const auto& r : character->bodyRenders) {
    ASSERT_TRUE(r);
    // A skinned renderer is also a MeshRenderer, so the list's type alone would accept one here;
    // the cast finds it.
    EXPECT_EQ(dynamic_cast<const engine::SkinnedMeshRenderer*>(r.get()), nullptr)
        << r->gameObject().name() << " is animated but listed as a rigid part";
    listed.insert(r.get());
  }
  for (const auto& r : character->skinRenders) {
    ASSERT_TRUE(r);
    listed.insert(r.get());
  }
  // The set drops duplicates, so it is smaller than the sum when a renderer is named twice, in one
  // list or across both.
  EXPECT_EQ(listed.size(), character->bodyRenders.size() + character->skinRenders.size());
  std::vector<engine::MeshRenderer*> all;
  root->GetComponentsInChildren(all);
  // Equal counts here, together with each found renderer being in the set, mean that the lists and
  // the model hold exactly the same renderers.
  EXPECT_EQ(all.size(), listed.size());
  for (engine::MeshRenderer* r : all) {
    EXPECT_TRUE(listed.count(r)) << r->gameObject().name() << " is not in the lists";
    auto* filter = r->gameObject().GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr) << r->gameObject().name();
    EXPECT_TRUE(filter->mesh) << r->gameObject().name();
  }
}

TEST_P(CharacterSkins, StandsOnItsFeetAtAReadableSize) {
  engine::GameObject* root = Load();
  ASSERT_NE(root, nullptr);
  Bounds b = RendererBounds(*root);
  EXPECT_NEAR(b.min.y, 0.0f, 0.06f) << "the pivot is at the feet";
  // With the feet at about y 0, the top of the box is the model's height.
  EXPECT_GE(b.max.y, 1.2f);
  EXPECT_LE(b.max.y, 1.55f);
  EXPECT_LE(b.size().x, 1.6f);
  EXPECT_LE(b.size().z, 2.0f);
}

TEST_P(CharacterSkins, TheBasketSitsBehindWithItsAxesAcrossUpAndBackwards) {
  engine::GameObject* root = Load();
  ASSERT_NE(root, nullptr);
  auto* character = root->GetComponent<Character>();
  ASSERT_NE(character, nullptr);
  const engine::Transform& basket = character->Basket->transform();
  // The model stands at the origin facing +z, so a negative z is behind it.
  EXPECT_LT(basket.position().z, -0.3f);
  EXPECT_GT(basket.position().y, 0.3f);
  // Local x across (either way), y up, z backwards.
  EXPECT_NEAR(std::abs(basket.right().x), 1.0f, 1e-4f);
  EXPECT_NEAR(basket.up().y, 1.0f, 1e-4f);
  EXPECT_NEAR(basket.forward().z, -1.0f, 1e-4f);
  // A scale of (1, 1, 1) has length sqrt(3). Unit scale in the world lets the brick spacing below,
  // given in the basket's local space, be read as world lengths.
  EXPECT_NEAR(glm::length(basket.lossyScale()), glm::length(glm::vec3(1.0f)), 1e-4f);

  // The first layer of carried bricks (the loose brick at the carried scale) lies inside the
  // basket's own mesh, resting on its floor.
  engine::TemplateRef brickTemplate = engine::Resources::LoadTemplate("Pieces/Brick");
  ASSERT_TRUE(brickTemplate);
  engine::GameObject* brick = engine::Instantiate(scene, brickTemplate);
  Bounds brickBox;
  for (const engine::MeshVertex& v : brick->GetComponent<engine::MeshFilter>()->mesh->vertices)
    brickBox.Add(v.position * glm::vec3(0.12f, 0.3f, 0.3f));
  // Half the scaled brick's extent on each axis, to be added to and taken from a brick's centre
  // below.
  const glm::vec3 half = brickBox.size() * 0.5f;

  const int w = character->BasketWidth, h = character->BasketHeight;
  auto* filter = character->Basket->GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(filter && filter->mesh) << "the basket shows an open crate or bag";
  Bounds crate;
  for (const engine::MeshVertex& v : filter->mesh->vertices) crate.Add(v.position);
  // Only the outermost columns and rows are tried, as the bricks between them lie further in. A
  // basket one wide or one high tests the same place twice.
  for (int column : {0, w - 1}) {
    for (int row : {0, h - 1}) {
      // Columns are 0.3 apart and centred on x 0: for w = 3 the first is at (1 - 3) * 0.15 = -0.3
      // and the last at -0.3 + 2 * 0.3 = 0.3.
      float x = (1.0f - static_cast<float>(w)) * 0.3f * 0.5f + static_cast<float>(column) * 0.3f;
      // Rows start at -0.1 and go 0.25 further back each time, so row 1 is at 0.15.
      float z = static_cast<float>(row) * 0.25f - 0.1f;
      EXPECT_GT(x - half.x, crate.min.x);
      EXPECT_LT(x + half.x, crate.max.x);
      EXPECT_GT(z - half.z, crate.min.z);
      EXPECT_LT(z + half.z, crate.max.z);
    }
  }
  // A brick centred at y 0 has its underside at -half.y, so the basket's mesh must reach at least
  // that low.
  EXPECT_LE(crate.min.y, -half.y) << "the bricks rest on the basket, not in the air";
}

TEST_P(CharacterSkins, EveryMovementPlaysItsOwnMove) {
  engine::GameObject* root = Load();
  ASSERT_NE(root, nullptr);
  auto* character = root->GetComponent<Character>();
  ASSERT_NE(character, nullptr);
  ASSERT_TRUE(character->animator);
  engine::Animator& animator = *character->animator;

  const CharacterState states[] = {CharacterState::Run, CharacterState::Fail,
                                   CharacterState::Victory, CharacterState::FallDown};
  // Parallel to states: entry i is the animator state expected for states[i].
  const char* names[] = {"Run", "Fail", "Victory", "FallDown"};
  std::vector<std::vector<glm::vec3>> poses;
  for (int i = 0; i < 4; ++i) {
    character->ShowAnimator(states[i]);
    EXPECT_EQ(animator.GetInteger("Movement"), static_cast<int>(states[i]));
    // Past every crossfade and a good way into the clip.
    for (int frame = 0; frame < 13; ++frame) scene.Step(0.02f);
    // The 13 steps of 0.02 s add up to 0.26 s, by which time the new state must be the current
    // one.
    EXPECT_EQ(animator.currentStateName(), names[i]);
    poses.push_back(Pose(*root));
  }
  // Compares each pair once, six in all, so two states sharing a clip are found whichever two they
  // are.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      EXPECT_GT(PoseDistance(poses[i], poses[j]), 0.5f) << names[i] << " vs " << names[j];

  // The looping moves keep moving.
  character->ShowAnimator(CharacterState::Run);
  for (int frame = 0; frame < 20; ++frame) scene.Step(0.02f);
  // Taken 0.4 s after the return to Run and compared with the pose 0.1 s later; a clip that had
  // stopped would give a distance of 0.
  std::vector<glm::vec3> a = Pose(*root);
  for (int frame = 0; frame < 5; ++frame) scene.Step(0.02f);
  EXPECT_GT(PoseDistance(a, Pose(*root)), 0.1f);
}

// Becomes the suffix of each test's name. GoogleTest takes only letters, digits and underscores
// there and needs the names to be unique, so the skin names must keep to that.
std::string SkinName(const ::testing::TestParamInfo<std::string_view>& info) {
  return std::string(info.param);
}

INSTANTIATE_TEST_SUITE_P(AllSkins, CharacterSkins, ::testing::ValuesIn(MainConst::SkinNames),
                         SkinName);

// Each kind's three variants differ in colour, so the store's items tell them apart.
TEST(CharacterSkinVariants, TheThreeVariantsOfAKindDifferInColour) {
  // This test does not use the fixture, so it has to set the asset root itself before loading.
  engine::Resources::SetRoot(BRICK_ASSETS_DIR);
  engine::Scene scene;
  // The names are read in groups of three: kind 3 covers entries 3, 4 and 5. The count must be a
  // multiple of 3, or the last group would read past the end.
  for (int kind = 0; kind < MainConst::SkinTotalCount; kind += 3) {
    std::vector<std::vector<glm::vec4>> colours;
    for (int v = 0; v < 3; ++v) {
      std::string path = "character/" + std::string(MainConst::SkinNames[kind + v]);
      engine::TemplateRef t = engine::Resources::LoadTemplate(path);
      ASSERT_TRUE(t) << path;
      engine::GameObject* root = engine::Instantiate(scene, t);
      std::vector<engine::MeshRenderer*> all;
      root->GetComponentsInChildren(all);
      // One list of colours per variant, in the order the renderers are found. The lists compare
      // element by element, so a single part of another colour is enough to tell two variants
      // apart.
      colours.emplace_back();
      for (engine::MeshRenderer* r : all) colours.back().push_back(r->materialColor());
    }
    EXPECT_NE(colours[0], colours[1]) << MainConst::SkinNames[kind];
    EXPECT_NE(colours[0], colours[2]) << MainConst::SkinNames[kind];
    EXPECT_NE(colours[1], colours[2]) << MainConst::SkinNames[kind];
  }
}

}  // namespace
}  // namespace brick
