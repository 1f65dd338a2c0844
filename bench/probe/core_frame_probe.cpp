// The core's frames at the busiest moment of the hardest level (busiest_moment.h), timed, for
// comparing the web build with the native one on one machine: bench/web_core_frame.sh builds this
// probe both ways and runs the two one after the other.
//
// brick_core_frame_probe [ROUNDS]: each round builds the moment afresh and times the busiest frame
// and the 119 after it (the spill: the dispenser's piles and the shed bricks tumbling on the
// falling road). Prints one line of JSON: the busiest frame's best time over the rounds, and the
// mean, p95 and worst of every timed frame, in milliseconds, and where the worst came.
#include "busiest_moment.h"

#include "platform/log/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kFramesTimed = 120;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  engine::log::SetStderrEnabled(false);
  std::vector<double> frames;
  double busiest = 1e300;
  int worstRound = 0, worstFrame = 0;  // where the worst frame came
  for (int round = 0; round < rounds; ++round) {
    brick::bench::BusiestMoment moment;
    if (!moment.Build()) {
      engine::log::SetStderrEnabled(true);
      engine::log::Error("brick_core_frame_probe: the busiest moment could not be built");
      return 1;
    }
    for (int i = 0; i < kFramesTimed; ++i) {
      moment.SetPointer();
      auto start = std::chrono::steady_clock::now();
      moment.StepCore();
      double ms = Milliseconds(std::chrono::steady_clock::now() - start);
      if (frames.empty() || ms > *std::max_element(frames.begin(), frames.end())) {
        worstRound = round;
        worstFrame = i;
      }
      frames.push_back(ms);
      if (i == 0) busiest = std::min(busiest, ms);
    }
  }
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  double mean = 0.0;
  for (double ms : frames) mean += ms / static_cast<double>(frames.size());
  double p95 = sorted[static_cast<size_t>(0.95 * static_cast<double>(sorted.size() - 1))];
  std::printf(
      "{\"busiestMs\":%.3f,\"meanMs\":%.3f,\"p95Ms\":%.3f,\"worstMs\":%.3f,\"worstRound\":%d,"
      "\"worstFrame\":%d,\"frames\":%zu}\n",
      busiest, mean, p95, sorted.back(), worstRound, worstFrame, frames.size());
  return 0;
}
