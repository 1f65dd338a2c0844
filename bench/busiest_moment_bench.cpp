// The core frame at the busiest moment of the hardest level (see busiest_moment.h): the scene's
// step with physics, the game's components, tweens, animators and widgets, without building the
// draw list. Each iteration builds the moment afresh and times the same window of frames from
// the busiest frame on; the reported time is per frame.
//
// Counters: share_of_16.7ms_frame (mean core frame over a 60 Hz frame), draw_calls and
// triangles of the busiest frame as the GL renderer would issue them, and the road pieces, shed
// bricks and rigid bodies alive on it.
#include "app/frame/instance_batches.h"
#include "busiest_moment.h"
#include "frame_draw_counts.h"

#include "platform/log/log.h"
#include "platform/render/draw_list.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Frames timed per build, from the busiest on: the spill's first tumble.
constexpr int kWindowFrames = 15;
constexpr double kFrameBudget = 0.0167;  // seconds of a 60 Hz frame

void BM_BusiestMomentCoreFrame(benchmark::State& state) {
  engine::log::SetStderrEnabled(false);
  brick::bench::BusiestMoment moment;
  double seconds = 0.0;
  long frames = 0;
  brick::bench::FrameDrawCounts draws;
  int roadPieces = 0;
  int shedBricks = 0;
  size_t bodies = 0;
  for (auto _ : state) {
    if (!moment.Build()) {
      engine::log::SetStderrEnabled(true);
      state.SkipWithError("the busiest moment could not be built");
      return;
    }
    double window = 0.0;
    for (int i = 0; i < kWindowFrames; ++i) {
      moment.SetPointer();
      auto start = std::chrono::steady_clock::now();
      moment.StepCore();
      window += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (i > 0) continue;
      // Every build must reach the same moment, or the iterations time different frames.
      if (frames > 0 && (moment.roadPieces() != roadPieces || moment.shedBricks() != shedBricks ||
                         moment.bodies() != bodies)) {
        engine::log::SetStderrEnabled(true);
        state.SkipWithError("a second build reached another moment");
        return;
      }
      engine::DrawList list;
      brick::app::InstanceBatches batches;
      engine::CollectDrawList(moment.scene(), list);
      brick::app::BuildInstanceBatches(list, batches);
      draws = brick::bench::CountFrameDraws(list, batches);
      roadPieces = moment.roadPieces();
      shedBricks = moment.shedBricks();
      bodies = moment.bodies();
    }
    state.SetIterationTime(window / kWindowFrames);
    seconds += window;
    frames += kWindowFrames;
  }
  double meanFrame = seconds / static_cast<double>(frames);
  state.counters["share_of_16.7ms_frame"] = meanFrame / kFrameBudget;
  state.counters["draw_calls"] = static_cast<double>(draws.drawCalls);
  state.counters["triangles"] = static_cast<double>(draws.triangles);
  state.counters["road_pieces"] = roadPieces;
  state.counters["shed_bricks"] = shedBricks;
  state.counters["bodies"] = static_cast<double>(bodies);
  state.counters["frame"] = static_cast<double>(moment.busiestFrame());
  engine::log::SetStderrEnabled(true);
}
BENCHMARK(BM_BusiestMomentCoreFrame)->UseManualTime()->Iterations(8)->Unit(benchmark::kMicrosecond);

}  // namespace
