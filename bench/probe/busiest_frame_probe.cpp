// Runs the busiest moment of the hardest level (see ../busiest_moment.h) and, under callgrind,
// collects exactly one frame: the busiest frame's core step. Run it through
// bench/callgrind_frame.sh, which starts callgrind with instrumentation and collection off;
// outside valgrind the
// client requests do nothing and the probe only prints what the frame held.
#include "busiest_moment.h"

#include "platform/context/engine_context.h"
#include "platform/log/log.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// brick_frame_probe [FRAMES]: collects FRAMES frames from the busiest on (default 1), for a
// profile of the whole spill; the recorded count is always of one frame.
int main(int argc, char** argv) {
  engine::EngineContext context;
  engine::ContextBinding bound(context);
  const long frames = argc > 1 ? std::max(1L, std::strtol(argv[1], nullptr, 10)) : 1L;
  engine::log::SetStderrEnabled(false);
  brick::bench::BusiestMoment moment;
  if (!moment.Build()) {
    engine::log::SetStderrEnabled(true);
    engine::log::Error("brick_frame_probe: the busiest moment could not be built");
    return 1;
  }
  // Instrumenting only from here keeps the run to the moment fast; collecting only the steps
  // keeps the bot and the start of instrumentation out of the count.
  CALLGRIND_START_INSTRUMENTATION;
  for (long i = 0; i < frames; ++i) {
    moment.SetPointer();
    CALLGRIND_TOGGLE_COLLECT;
    moment.StepCore();
    CALLGRIND_TOGGLE_COLLECT;
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("after frame %ld: road_pieces %d shed_bricks %d bodies %zu\n",
              moment.busiestFrame() + frames - 1, moment.roadPieces(), moment.shedBricks(),
              moment.bodies());
  return 0;
}
