// The benchmark runner. The component types are registered before the first benchmark, as a
// session does when it starts, for the benchmarks that build templates without one.
#include "game/game_components.h"
#include "platform/resources/component_registry.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  brick::RegisterAllComponents(engine::ComponentRegistry::Instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
