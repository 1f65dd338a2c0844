// The benchmarks' main: they run in one engine context of their own, bound for the whole run;
// those that play the game start sessions, which bring their own.
#include "platform/context/engine_context.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  engine::EngineContext context;
  engine::ContextBinding bound(context);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
