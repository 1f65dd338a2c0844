// Whole frames of the worst case of shed bricks (see shed_spill.h): the spill frame and the
// frames after it while the bricks fall, land and settle, as a player's frame pays them.
//
// Each run builds the level afresh and times the frames from the spill on: eight seconds for the
// hits of the game's rules (the last of them comes five and a half seconds in), two and a half
// for a spill all at once (its bricks land within a second), all by the game thread's CPU clock
// unless said otherwise; timing stops early, leaving out the frame that ends the run, when the
// runner, carrying nothing, meets a hazard or falls, since the result screen it opens is a cost
// of its own.
//
// BM_ShedSpillFrames/SHED/STYLE: SHED bricks shed at once (0: every brick the level holds, by the
// game's hits) of brick style STYLE. Counters, each the median over the iterations: worst_share
// and p95_share (the worst and the 95th percentile frame over a 60 Hz frame), mean_share,
// worst_us, the frame the worst came on (0 is the spill); wall_worst_share and wall_p95_share by
// the wall clock, which on a shared machine also counts the time the thread waited for a core;
// the frames timed; shed_bricks and level_bricks, what was shed and what the level holds.
// BM_ShedSpillCurve: the cost per added shed brick, the slope of the worst frame over every
// count shed at once from 33 to 800 (see below).
#include "shed_spill.h"

#include "platform/log/log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSpillFrames = 150;
constexpr int kHitsFrames = 480;
// The bricks shed at once along the curve, and the rounds over them.
constexpr int kCurveBricks[] = {33, 107, 214, 428, 642, 800};
constexpr int kCurveRounds = 9;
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

// The worst, 95th percentile and mean of one run's frames, and where the worst came.
struct FrameStats {
  double worst = 0.0;
  double p95 = 0.0;
  double mean = 0.0;
  double worstAt = 0.0;
};

FrameStats StatsOf(std::vector<double> frames) {
  FrameStats stats;
  auto worst = std::max_element(frames.begin(), frames.end());
  stats.worst = *worst;
  stats.worstAt = static_cast<double>(worst - frames.begin());
  double sum = 0.0;
  for (double f : frames) sum += f;
  stats.mean = sum / static_cast<double>(frames.size());
  std::sort(frames.begin(), frames.end());
  stats.p95 = Percentile(frames, 0.95);
  return stats;
}

// The median over the runs of one of their figures.
double MedianOf(const std::vector<FrameStats>& runs, double FrameStats::*figure) {
  std::vector<double> values;
  for (const FrameStats& run : runs) values.push_back(run.*figure);
  return Median(values);
}

// One run's frames from the spill on, by the game thread's CPU clock and by the wall clock, and
// how many were timed: at most `timed`, fewer when the run ends first.
struct RunTimes {
  FrameStats cpu;
  FrameStats wall;
  double frames = 0.0;
};

RunTimes TimeRun(brick::bench::ShedSpill& spill, int timed) {
  std::vector<double> cpu, wall;
  for (int i = 0; i < timed; ++i) {
    brick::bench::FrameTime t = spill.Frame();
    if (spill.runOver()) break;
    cpu.push_back(t.cpu);
    wall.push_back(t.wall);
  }
  return {StatsOf(cpu), StatsOf(wall), static_cast<double>(cpu.size())};
}

void BM_ShedSpillFrames(benchmark::State& state) {
  engine::log::SetStderrEnabled(false);
  const int shed = static_cast<int>(state.range(0));
  brick::bench::ShedSpill spill(shed, static_cast<int>(state.range(1)));
  const int timed = shed == brick::bench::ShedSpill::kLevelsMost ? kHitsFrames : kSpillFrames;
  std::vector<FrameStats> cpuRuns, wallRuns;
  std::vector<double> timedFrames;
  for (auto _ : state) {
    if (!spill.Build()) {
      engine::log::SetStderrEnabled(true);
      state.SkipWithError("the spill could not be built");
      return;
    }
    RunTimes run = TimeRun(spill, timed);
    cpuRuns.push_back(run.cpu);
    wallRuns.push_back(run.wall);
    timedFrames.push_back(run.frames);
    state.SetIterationTime(run.wall.mean);
  }
  state.counters["worst_share"] = MedianOf(cpuRuns, &FrameStats::worst) / kFrameBudget;
  state.counters["p95_share"] = MedianOf(cpuRuns, &FrameStats::p95) / kFrameBudget;
  state.counters["mean_share"] = MedianOf(cpuRuns, &FrameStats::mean) / kFrameBudget;
  state.counters["worst_us"] = MedianOf(cpuRuns, &FrameStats::worst) * 1e6;
  state.counters["worst_frame"] = MedianOf(cpuRuns, &FrameStats::worstAt);
  state.counters["wall_worst_share"] = MedianOf(wallRuns, &FrameStats::worst) / kFrameBudget;
  state.counters["wall_p95_share"] = MedianOf(wallRuns, &FrameStats::p95) / kFrameBudget;
  state.counters["frames"] = Median(timedFrames);
  state.counters["shed_bricks"] = spill.shedBricks();
  state.counters["level_bricks"] = spill.levelBricks();
  engine::log::SetStderrEnabled(true);
}
// Style 0 is a plain box; style 5 a star prism, which collides as its hull.
BENCHMARK(BM_ShedSpillFrames)
    ->Args({brick::bench::ShedSpill::kLevelsMost, 0})
    ->Args({brick::bench::ShedSpill::kLevelsMost, 5})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// Least-squares slope of y against x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double mx = 0.0, my = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    mx += x[i] / n;
    my += y[i] / n;
  }
  double sxy = 0.0, sxx = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
  }
  return sxy / sxx;
}

// The curve of the worst frame against the bricks shed at once, and its slope: the cost of one
// more shed brick. Each round sheds every count in turn, each in a fresh run, so that the load
// of a shared machine, which comes and goes, falls on every count alike rather than on the few
// measured while it lasted. Counters: per_brick_us, the least-squares slope of the counts' worst
// frames (each the median over the rounds) in microseconds per brick; worst_us_N and
// worst_share_N, that median for N bricks.
void BM_ShedSpillCurve(benchmark::State& state) {
  engine::log::SetStderrEnabled(false);
  std::vector<std::vector<double>> worst(std::size(kCurveBricks));
  for (auto _ : state) {
    for (int round = 0; round < kCurveRounds; ++round) {
      for (size_t i = 0; i < std::size(kCurveBricks); ++i) {
        brick::bench::ShedSpill spill(kCurveBricks[i], 0);
        if (!spill.Build()) {
          engine::log::SetStderrEnabled(true);
          state.SkipWithError("the spill could not be built");
          return;
        }
        worst[i].push_back(TimeRun(spill, kSpillFrames).cpu.worst);
      }
    }
  }
  std::vector<double> bricks, worstUs;
  for (size_t i = 0; i < std::size(kCurveBricks); ++i) {
    const double median = Median(worst[i]);
    const std::string n = std::to_string(kCurveBricks[i]);
    state.counters["worst_us_" + n] = median * 1e6;
    state.counters["worst_share_" + n] = median / kFrameBudget;
    bricks.push_back(kCurveBricks[i]);
    worstUs.push_back(median * 1e6);
  }
  state.counters["per_brick_us"] = Slope(bricks, worstUs);
  engine::log::SetStderrEnabled(true);
}
BENCHMARK(BM_ShedSpillCurve)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
