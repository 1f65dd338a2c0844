/*
 * Fills a scene with renderers, labels, lights and cameras, collects it into a draw list and
 * checks the result. Items sharing a mesh and material must form one batch, and the batches cover
 * the items in order without gaps. Opaque batches come before transparent ones, and within each
 * group scene order decides, not addresses. The list is kept between collections and refilled by
 * each one; its items and batches refer to meshes and materials by plain pointer, so their owners
 * must outlive the comparisons.
 */
#include "platform/render/draw_list.h"

#include "platform/render/builtin_meshes.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {
namespace {

class DrawListTest : public ::testing::Test {
 protected:
  DrawListTest() {
    // The flag is set while the material is still mutable, since the member holds it as const.
    auto glass = std::make_shared<Material>();
    glass->transparent = true;
    transparent = glass;
  }

  // Builds one drawable object: the mesh goes on a MeshFilter and the material on the
  // MeshRenderer, and collection needs both on the same object. The renderer is returned so a test
  // can disable it or reach its object.
  MeshRenderer* Add(const char* name, std::shared_ptr<const Mesh> mesh,
                    std::shared_ptr<const Material> material, glm::vec3 position = {}) {
    GameObject* o = scene.CreateObject(name);
    o->transform().SetPosition(position);
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMaterial(std::move(material));
    return r;
  }

  Scene scene;
  std::shared_ptr<const Mesh> cube = BuiltinMesh("Builtin/Cube");
  std::shared_ptr<const Mesh> sphere = BuiltinMesh("Builtin/Sphere");
  std::shared_ptr<const Material> stone = std::make_shared<Material>();
  std::shared_ptr<const Material> wood = std::make_shared<Material>();
  std::shared_ptr<const Material> transparent;
  DrawList list;
};

TEST_F(DrawListTest, GroupsLiveRenderersIntoBatchesWithTransparentOnesLast) {
  // Added first, so ending up in the last batch can't come from insertion order.
  Add("glass", cube, transparent);
  for (int i = 0; i < 3; ++i) Add("brick", cube, stone, {static_cast<float>(i), 0, 0});
  Add("ball", sphere, stone);
  Add("crate", cube, wood);
  Add("ball2", sphere, stone);
  // Not drawn: inactive, disabled, without a mesh holder, with an empty mesh.
  Add("hidden", cube, stone)->gameObject().SetActive(false);
  Add("off", cube, stone)->SetEnabled(false);
  scene.CreateObject("bare")->AddComponent<MeshRenderer>();
  Add("empty", std::make_shared<Mesh>(), stone);

  CollectDrawList(scene, list);
  ASSERT_EQ(list.items.size(), 7u);
  ASSERT_EQ(list.batchCount(), 4u);
  std::map<std::pair<const Mesh*, const Material*>, uint32_t> counts;
  uint32_t next = 0;
  for (const DrawBatch& b : list.batches) {
    EXPECT_EQ(b.first, next);  // batches tile the item list in order
    next += b.count;
    // emplace refuses a key it already holds, so a pair seen in a second batch fails here.
    EXPECT_TRUE(counts.emplace(std::make_pair(b.mesh, b.material), b.count).second)
        << "a pair split over two batches";
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      EXPECT_EQ(list.items[i].mesh, b.mesh);
      EXPECT_EQ(list.items[i].material, b.material);
    }
  }
  EXPECT_EQ(next, list.items.size());
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ((counts[{cube.get(), stone.get()}]), 3u);
  EXPECT_EQ((counts[{sphere.get(), stone.get()}]), 2u);
  EXPECT_EQ((counts[{cube.get(), wood.get()}]), 1u);
  EXPECT_EQ(list.batches.back().material, transparent.get());
}

TEST_F(DrawListTest, BlendedBatchesFollowTheSceneNotWhereTheirMaterialsLieInMemory) {
  // Blending depends on the order glass is drawn in: added in falling address order, the
  // batches must still come out in the scene's order.
  std::vector<std::shared_ptr<Material>> glasses;
  for (int i = 0; i < 4; ++i) {
    glasses.push_back(std::make_shared<Material>());
    glasses.back()->transparent = true;
  }
  // Falling addresses make an order by rising pointer the exact reverse of the scene's, so it
  // can't pass by luck.
  std::sort(glasses.begin(), glasses.end(), std::greater<>());
  for (const auto& glass : glasses) Add("glass", sphere, glass);
  Add("brick", cube, stone);
  // Joins the batch of the first glass despite the brick between them, so four glasses and one
  // brick give 5 batches, with 2 items in batch 1.
  Add("more of the first glass", sphere, glasses.front());

  CollectDrawList(scene, list);
  ASSERT_EQ(list.batchCount(), 5u);
  EXPECT_EQ(list.batches[0].material, stone.get());
  for (size_t i = 0; i < glasses.size(); ++i)
    EXPECT_EQ(list.batches[i + 1].material, glasses[i].get()) << "batch " << i + 1;
  EXPECT_EQ(list.batches[1].count, 2u);
}

TEST_F(DrawListTest, ManyPairsInterleavedComeOutInTheSceneOrdersOfTheirMeshAndPair) {
  // Enough pairs to outgrow any small table, shuffled so that no pair comes in one run: every
  // item must still stand where the rule puts it (opaque first, then by the first renderer of
  // its mesh, then by that of its pair, then by its own), a second collection the same.
  std::vector<std::shared_ptr<const Mesh>> meshes;
  for (int i = 0; i < 7; ++i) {
    auto mesh = std::make_shared<Mesh>();
    // Indices alone make the mesh count as non-empty; without them collection would skip it.
    mesh->indices = {0, 1, 2};
    meshes.push_back(mesh);
  }
  std::vector<std::shared_ptr<const Material>> materials;
  for (int i = 0; i < 23; ++i) {
    auto material = std::make_shared<Material>();
    material->transparent = i % 4 == 0;
    materials.push_back(material);
  }
  uint32_t seed = 12345;
  // A small generator with a fixed seed, so each run builds the same scene. The product wraps
  // modulo 2^32, and the low 8 bits are dropped because they repeat with short periods.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  struct Placed {
    const Mesh* mesh;
    const Material* material;
    float x;
  };
  std::vector<Placed> expected;
  for (int i = 0; i < 600; ++i) {
    const auto& mesh = meshes[next(static_cast<uint32_t>(meshes.size()))];
    const auto& material = materials[next(static_cast<uint32_t>(materials.size()))];
    // The x position is the creation index, which identifies the item after sorting.
    Add("piece", mesh, material, {static_cast<float>(i), 0, 0});
    expected.push_back({mesh.get(), material.get(), static_cast<float>(i)});
  }
  std::map<const Mesh*, float> meshFirst;
  std::map<std::pair<const Mesh*, const Material*>, float> pairFirst;
  for (const Placed& p : expected) {
    // emplace keeps the first entry, so each map holds the lowest x of its key. Transparent
    // renderers count too: a mesh first met on one ranks its opaque batches by that x.
    meshFirst.emplace(p.mesh, p.x);
    pairFirst.emplace(std::make_pair(p.mesh, p.material), p.x);
  }
  // Tuples compare from left to right and false sorts before true. x is unique, so no ties are
  // left for the unstable sort to reorder.
  auto rank = [&](const Placed& p) {
    return std::make_tuple(p.material->transparent, meshFirst[p.mesh],
                           pairFirst[{p.mesh, p.material}], p.x);
  };
  std::sort(expected.begin(), expected.end(),
            [&](const Placed& a, const Placed& b) { return rank(a) < rank(b); });

  for (int collection = 0; collection < 2; ++collection) {
    CollectDrawList(scene, list);
    ASSERT_EQ(list.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(list.items[i].mesh, expected[i].mesh) << "item " << i;
      EXPECT_EQ(list.items[i].material, expected[i].material) << "item " << i;
      EXPECT_EQ(list.items[i].world[3].x, expected[i].x) << "item " << i;
    }
    uint32_t first = 0;
    for (const DrawBatch& b : list.batches) {
      ASSERT_EQ(b.first, first);
      EXPECT_EQ(b.mesh, list.items[first].mesh);
      EXPECT_EQ(b.material, list.items[first].material);
      first += b.count;
      if (first < list.items.size()) {
        EXPECT_FALSE(list.items[first].mesh == b.mesh && list.items[first].material == b.material)
            << "a pair split over two batches";
      }
    }
    EXPECT_EQ(first, list.items.size());
    // As many batches as distinct pairs means none is split, even with other batches in between.
    EXPECT_EQ(list.batchCount(), pairFirst.size());
  }
}

TEST_F(DrawListTest, CarriesEachRenderersColourAndWorldPlacement) {
  MeshRenderer* a = Add("a", cube, stone, {1, 2, 3});
  MeshRenderer* b = Add("b", cube, stone, {-4, 0, 0});
  GameObject* child = scene.CreateObject("child", &b->gameObject());
  // Local to b at (-4, 0, 0), so its world position must come out as (-4, 1, 0).
  child->transform().SetLocalPosition({0, 1, 0});
  child->AddComponent<MeshFilter>()->mesh = cube;
  child->AddComponent<MeshRenderer>()->SetMaterial(stone);
  a->SetMaterialColor({1, 0, 0, 1});

  CollectDrawList(scene, list);
  ASSERT_EQ(list.items.size(), 3u);
  int red = 0;
  for (const DrawItem& item : list.items) {
    glm::vec3 at(item.world[3]);
    if (at == glm::vec3(1, 2, 3)) {
      EXPECT_EQ(item.color, glm::vec4(1, 0, 0, 1));
      ++red;
    } else {
      EXPECT_EQ(item.color, stone->color);
      EXPECT_TRUE(at == glm::vec3(-4, 0, 0) || at == glm::vec3(-4, 1, 0)) << at.x << " " << at.y;
    }
  }
  // The red branch must have run exactly once; the loop alone would accept a list without a's
  // item.
  EXPECT_EQ(red, 1);
}

TEST_F(DrawListTest, ReusesItsBuffersAndFollowsDestruction) {
  for (int i = 0; i < 20; ++i) Add("brick", cube, stone);
  MeshRenderer* last = Add("last", sphere, wood);
  CollectDrawList(scene, list);
  const DrawItem* items = list.items.data();
  size_t capacity = list.items.capacity();
  CollectDrawList(scene, list);
  // Same address and capacity: a second collection of an unchanged scene must not reallocate.
  EXPECT_EQ(list.items.data(), items);
  EXPECT_EQ(list.items.capacity(), capacity);
  EXPECT_EQ(list.batchCount(), 2u);

  scene.Destroy(&last->gameObject());
  scene.Step(0.02f);
  CollectDrawList(scene, list);
  EXPECT_EQ(list.items.size(), 20u);
  EXPECT_EQ(list.batchCount(), 1u);
}

TEST_F(DrawListTest, HasTheLabelsLightsMainCameraAndSettings) {
  GameObject* layer = scene.CreateObject("layer");
  layer->transform().SetPosition({0, 3, 0});
  auto* label = scene.CreateObject("curLayer", layer)->AddComponent<TextLabel3D>();
  label->SetText("X1.5");
  scene.CreateObject("blank")->AddComponent<TextLabel3D>();  // nothing to show
  GameObject* sun = scene.CreateObject("sun");
  sun->transform().SetEulerAngles({90, 0, 0});  // pointing straight down
  sun->AddComponent<Light>()->SetIntensity(0.8f);

  CollectDrawList(scene, list);
  ASSERT_EQ(list.labels.size(), 1u);
  EXPECT_EQ(list.labels[0].text, "X1.5");
  EXPECT_EQ(glm::vec3(list.labels[0].world[3]), glm::vec3(0, 3, 0));
  ASSERT_EQ(list.lights.size(), 1u);
  // A pitch of 90 degrees turns forward from +z to -y.
  EXPECT_NEAR(list.lights[0].direction.y, -1.0f, 1e-6f);
  EXPECT_EQ(list.lights[0].intensity, 0.8f);
  EXPECT_FALSE(list.camera.valid);
  // The list points at the scene's own settings rather than a copy, so this pointer must not be
  // used after the scene is gone.
  EXPECT_EQ(list.settings, &scene.renderSettings());

  GameObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 1, -5});
  cam->AddComponent<Camera>();
  CollectDrawList(scene, list);
  EXPECT_TRUE(list.camera.valid);
  EXPECT_EQ(list.camera.position, glm::vec3(0, 1, -5));
  EXPECT_EQ(list.camera.screenSize, scene.screenSize());
}

}  // namespace
}  // namespace engine
