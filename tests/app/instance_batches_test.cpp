/*
 * Checks how a scene's renderers become instanced draws, for the colour passes and for the shadow
 * pass. Each test fills a scene with renderers, collects it into a draw list, turns that list into
 * batches and reads the draws, instances and casters that come out. Draws are told apart by mesh
 * and transparency, while colour, pattern and emission travel with each instance. No window or GL
 * context is set up here, since the batches are examined as plain data.
 */
#include "app/frame/instance_batches.h"

#include "platform/render/builtin_meshes.h"
#include "platform/render/draw_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

namespace brick::app {
namespace {

std::shared_ptr<const engine::Material> MakeMaterial(glm::vec4 color, bool transparent = false) {
  auto m = std::make_shared<engine::Material>();
  m->color = color;
  m->transparent = transparent;
  return m;
}

class InstanceBatchesTest : public ::testing::Test {
 protected:
  // The returned renderer lets a test change its colour, shadows or enabled state, which must
  // happen before Build() reads the scene. A null mesh is accepted, and the last test relies on
  // that.
  engine::MeshRenderer* Add(const std::shared_ptr<const engine::Mesh>& mesh,
                            const std::shared_ptr<const engine::Material>& material,
                            glm::vec3 position = glm::vec3(0.0f)) {
    engine::GameObject* o = scene_.CreateObject("o");
    o->transform().SetPosition(position);
    o->AddComponent<engine::MeshFilter>()->mesh = mesh;
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetMaterial(material);
    return r;
  }
  // The list has to be collected first, because the batches are built from it. The result refers
  // to batches_, so a later call changes what an earlier reference shows.
  const InstanceBatches& Build() {
    engine::CollectDrawList(scene_, list_);
    BuildInstanceBatches(list_, batches_);
    return batches_;
  }

  engine::Scene scene_;
  engine::DrawList list_;
  InstanceBatches batches_;
  std::shared_ptr<const engine::Mesh> cube_ = engine::BuiltinMesh("Builtin/Cube");
  std::shared_ptr<const engine::Mesh> ball_ = engine::BuiltinMesh("Builtin/Sphere");
  std::shared_ptr<const engine::Material> red_ = MakeMaterial({1, 0, 0, 1});
  std::shared_ptr<const engine::Material> blue_ = MakeMaterial({0, 0, 1, 1});
  std::shared_ptr<const engine::Material> glass_ = MakeMaterial({1, 1, 1, 0.5f}, true);
};

TEST_F(InstanceBatchesTest, OneDrawPerMeshWithEveryInstanceAndItsMaterialInIt) {
  auto striped = std::make_shared<engine::Material>();
  striped->pattern = engine::MaterialPattern::Stripes;
  striped->patternColor = {0, 1, 0, 1};
  striped->patternScale = 2.0f;
  striped->emission = {0.5f, 0, 0};
  striped->glossiness = 3.0f;  // out of range: clamped for the shader
  striped->unlit = true;
  // Interleaved on purpose: grouping must not depend on creation order.
  for (int i = 0; i < 5; ++i) {
    Add(cube_, red_, {static_cast<float>(i), 0, 0});
    Add(ball_, red_);
    Add(cube_, blue_, {10.0f + i, 0, 0});
    Add(cube_, striped, {20.0f + i, 0, 0});
  }
  const InstanceBatches& b = Build();
  // Five rounds of four objects give 20 instances, yet only two draws: the cube's three materials
  // do not split it.
  ASSERT_EQ(b.draws.size(), 2u);
  EXPECT_EQ(b.instances.size(), 20u);
  std::set<const engine::Mesh*> meshes;
  uint32_t next = 0;
  for (const InstancedDraw& d : b.draws) {
    EXPECT_EQ(d.firstInstance, next);  // ranges tile the instance buffer
    next += d.instanceCount;
    meshes.insert(d.mesh);
    // Three cubes and one ball per round, over five rounds, make 15 and 5.
    EXPECT_EQ(d.instanceCount, d.mesh == cube_.get() ? 15u : 5u);
  }
  EXPECT_EQ(meshes.size(), 2u);
  EXPECT_EQ(b.triangleCount(), 15 * cube_->triangleCount() + 5 * ball_->triangleCount());
  // Each cube carries its own place and the whole of its own material.
  for (const InstancedDraw& d : b.draws) {
    if (d.mesh != cube_.get()) continue;
    std::set<float> xs;
    for (uint32_t i = d.firstInstance; i < d.firstInstance + d.instanceCount; ++i) {
      const InstanceData& data = b.instances[i];
      // Column 3 of the matrix is the translation, so x tells which material to expect: 0 to 4 is
      // red, 10 to 14 blue, 20 to 24 striped.
      float x = data.world[3].x;
      xs.insert(x);
      if (x >= 20.0f) {
        // Packed as pattern, pattern scale, glossiness and unlit flag; the glossiness of 3 arrives
        // as 1.
        EXPECT_EQ(data.surface, glm::vec4(static_cast<float>(engine::MaterialPattern::Stripes),
                                          2.0f, 1.0f, 1.0f));
        EXPECT_EQ(data.patternColor, glm::vec4(0, 1, 0, 1));
        EXPECT_EQ(data.emission, glm::vec4(0.5f, 0, 0, 0));
      } else {
        EXPECT_EQ(data.color, x >= 10.0f ? blue_->color : red_->color);
        EXPECT_EQ(data.surface.x, 0.0f);
        EXPECT_EQ(data.surface.w, 0.0f);
      }
    }
    // A set drops duplicates, so 15 different places prove that no cube was lost or written twice.
    EXPECT_EQ(xs.size(), 15u);
  }
}

TEST_F(InstanceBatchesTest, RendererColourTravelsPerInstanceWithoutSplittingTheBatch) {
  Add(cube_, red_);
  engine::MeshRenderer* flashed = Add(cube_, red_);
  flashed->SetMaterialColor({1, 1, 1, 1});
  const InstanceBatches& b = Build();
  ASSERT_EQ(b.draws.size(), 1u);
  ASSERT_EQ(b.instances.size(), 2u);
  // Green separates the two, 0 for the shared red and 1 for the white override; a multiset leaves
  // their order open.
  std::multiset<float> greens{b.instances[0].color.y, b.instances[1].color.y};
  EXPECT_EQ(greens, (std::multiset<float>{0.0f, 1.0f}));
}

TEST_F(InstanceBatchesTest, TransparentDrawsComeLastAndCastNoShadows) {
  // The glass goes in first, so creation order alone cannot put it last.
  Add(cube_, glass_);
  Add(cube_, red_);
  Add(ball_, blue_)->SetCastShadows(false);
  Add(ball_, red_);
  const InstanceBatches& b = Build();
  // The opaque cube and the two opaque balls (whatever their materials), then the glass cube.
  ASSERT_EQ(b.draws.size(), 3u);
  ASSERT_EQ(b.firstTransparent, 2u);
  EXPECT_TRUE(b.draws[2].transparent);
  EXPECT_EQ(b.draws[2].mesh, cube_.get());
  for (size_t i = 0; i < b.firstTransparent; ++i) EXPECT_FALSE(b.draws[i].transparent);
  // Shadows: one draw per mesh whatever the material; the glass and the non-caster are left out.
  ASSERT_EQ(b.shadowDraws.size(), 2u);
  // Of four objects, only the red cube and the red ball remain as casters.
  EXPECT_EQ(b.casters.size(), 2u);
  EXPECT_NE(b.shadowDraws[0].mesh, b.shadowDraws[1].mesh);
  for (const InstancedDraw& d : b.shadowDraws) EXPECT_EQ(d.instanceCount, 1u);
}

TEST_F(InstanceBatchesTest, EmptyAndHiddenRenderersDrawNothing) {
  EXPECT_TRUE(Build().draws.empty());
  EXPECT_EQ(batches_.firstTransparent, 0u);
  Add(cube_, red_)->SetEnabled(false);
  // Enabled but without a mesh, unlike the disabled cube before it, so both ways of having nothing
  // to draw are covered.
  Add(nullptr, red_);
  EXPECT_TRUE(Build().draws.empty());
  EXPECT_EQ(batches_.triangleCount(), 0u);
}

}  // namespace
}  // namespace brick::app
