// Whole frames of the worst case of shed bricks (see shed_spill.h): the spill frame and the
// frames after it while the bricks fall, land and settle, as a player's frame pays them.
//
// Each iteration builds the run afresh and times the frames from the spill on: eight seconds for
// the hits of the game's rules (the last of them comes five and a half seconds in), two and a
// half for a spill all at once (its bricks land within a second). Counters, each the median over
// the iterations: worst_share and p95_share (the worst and the 95th percentile frame over a
// 60 Hz frame), mean_share, worst_us, the frame the worst came on (0 is the spill) and the
// frames timed: timing stops early, leaving out the frame that ends the run, when the runner,
// carrying nothing, meets a hazard or falls, since the result screen it opens is a cost of its
// own.
// shed_bricks and level_bricks say what was shed and what the level holds. The arguments are
// the bricks shed at once (0: every brick the level holds, by the game's hits) and the brick
// style; bench/run takes the cost per added shed brick from the worst frames at 33 and 800.
#include "shed_spill.h"

#include "platform/log/log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kSpillFrames = 150;
constexpr int kHitsFrames = 480;
constexpr double kFrameBudget = 1.0 / 60;  // seconds of a 60 Hz frame, as 16.7 ms

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

// The value below which `share` of the sorted frames lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double share) {
  size_t rank = static_cast<size_t>(share * static_cast<double>(sorted.size()) + 0.999999);
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

void BM_ShedSpillFrames(benchmark::State& state) {
  engine::log::SetStderrEnabled(false);
  const int shed = static_cast<int>(state.range(0));
  brick::bench::ShedSpill spill(shed, static_cast<int>(state.range(1)));
  const int timed = shed == brick::bench::ShedSpill::kLevelsMost ? kHitsFrames : kSpillFrames;
  std::vector<double> worst, p95, mean, worstAt, timedFrames;
  for (auto _ : state) {
    if (!spill.Build()) {
      engine::log::SetStderrEnabled(true);
      state.SkipWithError("the spill could not be built");
      return;
    }
    std::vector<double> frames;
    for (int i = 0; i < timed; ++i) {
      double seconds = spill.Frame();
      if (spill.runOver()) break;
      frames.push_back(seconds);
    }
    auto worstFrame = std::max_element(frames.begin(), frames.end());
    worstAt.push_back(static_cast<double>(worstFrame - frames.begin()));
    worst.push_back(*worstFrame);
    double sum = 0.0;
    for (double f : frames) sum += f;
    const double count = static_cast<double>(frames.size());
    mean.push_back(sum / count);
    timedFrames.push_back(count);
    state.SetIterationTime(sum / count);
    std::sort(frames.begin(), frames.end());
    p95.push_back(Percentile(frames, 0.95));
  }
  state.counters["worst_share"] = Median(worst) / kFrameBudget;
  state.counters["p95_share"] = Median(p95) / kFrameBudget;
  state.counters["mean_share"] = Median(mean) / kFrameBudget;
  state.counters["worst_us"] = Median(worst) * 1e6;
  state.counters["worst_frame"] = Median(worstAt);
  state.counters["frames"] = Median(timedFrames);
  state.counters["shed_bricks"] = spill.shedBricks();
  state.counters["level_bricks"] = spill.levelBricks();
  engine::log::SetStderrEnabled(true);
}
// Style 0 is a plain box; style 5 a star prism, which collides as its hull.
BENCHMARK(BM_ShedSpillFrames)
    ->Args({brick::bench::ShedSpill::kLevelsMost, 0})
    ->Args({brick::bench::ShedSpill::kLevelsMost, 5})
    ->Args({33, 0})
    ->Args({107, 0})
    ->Args({214, 0})
    ->Args({428, 0})
    ->Args({642, 0})
    ->Args({800, 0})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
