// The benchmark runner: one engine context of its own, bound for the whole run, with every
// component type registered, as a session does when it starts, for the benchmarks that build
// templates without one. Those that play the game start sessions, which bring their own.
#include "game/game_components.h"
#include "platform/context/engine_context.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  engine::EngineContext context;
  engine::ContextBinding bound(context);
  brick::RegisterAllComponents(context.components());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
