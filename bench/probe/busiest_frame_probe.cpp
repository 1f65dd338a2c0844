// Runs the busiest moment of the hardest level (see ../busiest_moment.h) and, under callgrind,
// collects exactly one frame: the busiest frame's core step. Run it through
// bench/callgrind_frame.sh, which starts callgrind with instrumentation and collection off;
// outside valgrind the
// client requests do nothing and the probe only prints what the frame held.
#include "busiest_moment.h"

#include "platform/log/log.h"

#include <valgrind/callgrind.h>

#include <cstdio>

int main() {
  engine::log::SetStderrEnabled(false);
  brick::bench::BusiestMoment moment;
  if (!moment.Build()) {
    engine::log::SetStderrEnabled(true);
    engine::log::Error("brick_frame_probe: the busiest moment could not be built");
    return 1;
  }
  moment.SetPointer();
  // Instrumenting only from here keeps the run to the moment fast; collecting only the step
  // keeps the bot and the start of instrumentation out of the count.
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_TOGGLE_COLLECT;
  moment.StepCore();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("frame %ld: road_pieces %d shed_bricks %d bodies %zu\n", moment.busiestFrame(),
              moment.roadPieces(), moment.shedBricks(), moment.bodies());
  return 0;
}
