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

TEST_F(InstanceBatchesTest, OneDrawPerMeshAndMaterialWithEveryInstanceInIt) {
  // Interleaved on purpose: grouping must not depend on creation order.
  for (int i = 0; i < 5; ++i) {
    Add(cube_, red_, {static_cast<float>(i), 0, 0});
    Add(ball_, red_);
    Add(cube_, blue_);
  }
  const InstanceBatches& b = Build();
  ASSERT_EQ(b.draws.size(), 3u);
  EXPECT_EQ(b.instances.size(), 15u);
  std::set<std::pair<const engine::Mesh*, const engine::Material*>> pairs;
  uint32_t next = 0;
  for (const InstancedDraw& d : b.draws) {
    EXPECT_EQ(d.instanceCount, 5u);
    EXPECT_EQ(d.firstInstance, next);  // ranges tile the instance buffer
    next += d.instanceCount;
    pairs.insert({d.mesh, d.material});
  }
  EXPECT_EQ(pairs.size(), 3u);
  EXPECT_EQ(b.triangleCount(), 10 * cube_->triangleCount() + 5 * ball_->triangleCount());
  // The red cubes' instances carry their own world positions.
  for (const InstancedDraw& d : b.draws) {
    if (d.mesh != cube_.get() || d.material != red_.get()) continue;
    std::set<float> xs;
    for (uint32_t i = d.firstInstance; i < d.firstInstance + d.instanceCount; ++i)
      xs.insert(b.instances[i].world[3].x);
    EXPECT_EQ(xs, (std::set<float>{0, 1, 2, 3, 4}));
  }
}

TEST_F(InstanceBatchesTest, RendererColourTravelsPerInstanceWithoutSplittingTheBatch) {
  Add(cube_, red_);
  engine::MeshRenderer* flashed = Add(cube_, red_);
  flashed->SetMaterialColor({1, 1, 1, 1});
  const InstanceBatches& b = Build();
  ASSERT_EQ(b.draws.size(), 1u);
  ASSERT_EQ(b.instances.size(), 2u);
  std::multiset<float> greens{b.instances[0].color.y, b.instances[1].color.y};
  EXPECT_EQ(greens, (std::multiset<float>{0.0f, 1.0f}));
}

TEST_F(InstanceBatchesTest, TransparentDrawsComeLastAndCastNoShadows) {
  Add(cube_, glass_);
  Add(cube_, red_);
  Add(ball_, blue_)->SetCastShadows(false);
  Add(ball_, red_);
  const InstanceBatches& b = Build();
  ASSERT_EQ(b.draws.size(), 4u);
  ASSERT_EQ(b.firstTransparent, 3u);
  EXPECT_EQ(b.draws[3].material, glass_.get());
  for (size_t i = 0; i < b.firstTransparent; ++i) EXPECT_FALSE(b.draws[i].material->transparent);
  // Shadows: one draw per mesh whatever the material; the glass and the non-caster are left out.
  ASSERT_EQ(b.shadowDraws.size(), 2u);
  EXPECT_EQ(b.casters.size(), 2u);
  EXPECT_NE(b.shadowDraws[0].mesh, b.shadowDraws[1].mesh);
  for (const InstancedDraw& d : b.shadowDraws) EXPECT_EQ(d.instanceCount, 1u);
}

TEST_F(InstanceBatchesTest, EmptyAndHiddenRenderersDrawNothing) {
  EXPECT_TRUE(Build().draws.empty());
  EXPECT_EQ(batches_.firstTransparent, 0u);
  Add(cube_, red_)->SetEnabled(false);
  Add(nullptr, red_);
  EXPECT_TRUE(Build().draws.empty());
  EXPECT_EQ(batches_.triangleCount(), 0u);
}

}  // namespace
}  // namespace brick::app
