// Tween update cost: one Advance over many running tweens, reported per tween.
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

#include <benchmark/benchmark.h>

namespace {

// Position tweens long enough never to finish while measured, each on its own root object.
void BM_TweenAdvancePositionTweens(benchmark::State& state) {
  engine::Scene scene;
  engine::TweenManager& tw = scene.tweens();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = scene.CreateObject("o");
    tw.MoveTo(o, {static_cast<float>(i), 1.0f, 2.0f}, 1e6f);
  }
  tw.Advance(1.0f / 60.0f);  // first advance reads the start positions
  for (auto _ : state) tw.Advance(1.0f / 60.0f);
  if (tw.activeCount() != static_cast<size_t>(n)) state.SkipWithError("tweens ended early");
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenAdvancePositionTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Pending delayed actions (an interval, then a callback), the game's most common sequence.
void BM_TweenAdvanceWaitingSequences(benchmark::State& state) {
  engine::Scene scene;
  engine::TweenManager& tw = scene.tweens();
  const int n = static_cast<int>(state.range(0));
  int fired = 0;
  for (int i = 0; i < n; ++i)
    tw.Sequence(scene.CreateObject("o")).AppendInterval(1e6f).AppendCallback([&fired] { ++fired; });
  for (auto _ : state) tw.Advance(1.0f / 60.0f);
  if (fired != 0) state.SkipWithError("sequences ended early");
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_sequence"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenAdvanceWaitingSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
