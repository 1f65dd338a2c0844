// Frame loop overhead: the cost of one frame per object whose component has an empty Update.
#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

namespace {

class EmptyUpdate : public engine::Component {
 public:
  void Update() override {}
};

void BM_FrameLoopEmptyUpdate(benchmark::State& state) {
  engine::Scene scene;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) scene.CreateObject("o")->AddComponent<EmptyUpdate>();
  scene.Step(1.0f / 60.0f);
  for (auto _ : state) scene.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoopEmptyUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
