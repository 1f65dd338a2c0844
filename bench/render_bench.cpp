// Draw list collection: the cost per renderer of CollectDrawList over a level-like tree (bricks
// three levels under a level root, in a few brick styles), and the number of batches it leaves.
#include "platform/render/builtin_meshes.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_CollectDrawList(benchmark::State& state) {
  engine::Scene scene;
  const int renderers = static_cast<int>(state.range(0));
  const int styles = static_cast<int>(state.range(1));
  std::vector<std::shared_ptr<const engine::Material>> materials;
  for (int i = 0; i < styles; ++i) materials.push_back(std::make_shared<engine::Material>());
  std::shared_ptr<const engine::Mesh> cube = engine::BuiltinMesh("Builtin/Cube");

  engine::GameObject* level = scene.CreateObject("level");
  engine::GameObject* road = scene.CreateObject("road", level);
  for (int i = 0; i < renderers; ++i) {
    engine::GameObject* slot = scene.CreateObject("slot", road);
    slot->transform().SetLocalPosition({0.0f, 0.0f, static_cast<float>(i)});
    engine::GameObject* brick = scene.CreateObject("brick", slot);
    brick->AddComponent<engine::MeshFilter>()->mesh = cube;
    brick->AddComponent<engine::MeshRenderer>()->SetMaterial(materials[i % styles]);
  }
  engine::DrawList list;
  engine::CollectDrawList(scene, list);
  for (auto _ : state) {
    engine::CollectDrawList(scene, list);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["batches"] = static_cast<double>(list.batchCount());
  state.counters["ns_per_renderer"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * renderers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollectDrawList)->Args({2000, 1})->Args({2000, 24})->Unit(benchmark::kMicrosecond);

}  // namespace
