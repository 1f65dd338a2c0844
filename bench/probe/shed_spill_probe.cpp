// Runs the worst case of shed bricks (see ../shed_spill.h) under callgrind and collects each of
// its frames from the spill on as a dump of its own (the sync and the step with the draw list;
// not the bot), so that bench/callgrind_spill.sh can pick the frame with the most instructions;
// it stops before the frame that ends the run, as the benchmark does.
// Outside valgrind the client requests do nothing and the probe only prints what it shed.
#include "shed_spill.h"

#include "platform/context/engine_context.h"
#include "platform/log/log.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// brick_spill_probe [FRAMES [SHED [STYLE]]]: FRAMES frames from the spill on (default 480), SHED
// bricks shed at once (default 0: every brick the level holds, by the game's hits), in brick
// style STYLE (default 0).
int main(int argc, char** argv) {
  engine::EngineContext context;
  engine::ContextBinding bound(context);
  const long frames = argc > 1 ? std::max(1L, std::strtol(argv[1], nullptr, 10)) : 480L;
  const int shed = argc > 2 ? std::atoi(argv[2]) : brick::bench::ShedSpill::kLevelsMost;
  const int style = argc > 3 ? std::atoi(argv[3]) : 0;
  engine::log::SetStderrEnabled(false);
  brick::bench::ShedSpill spill(shed, style);
  if (!spill.Build()) {
    engine::log::SetStderrEnabled(true);
    engine::log::Error("brick_spill_probe: the spill could not be built");
    return 1;
  }
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  long counted = 0;
  for (; counted < frames; ++counted) {
    CALLGRIND_TOGGLE_COLLECT;
    spill.BeginFrame();
    CALLGRIND_TOGGLE_COLLECT;
    spill.Act();
    CALLGRIND_TOGGLE_COLLECT;
    spill.FinishFrame();
    CALLGRIND_TOGGLE_COLLECT;
    // The frame that ends the run opens the result screen: not a cost of the spill.
    if (spill.runOver()) break;
    CALLGRIND_DUMP_STATS;
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("shed_bricks %d level_bricks %d frames %ld\n", spill.shedBricks(),
              spill.levelBricks(), counted);
  return 0;
}
