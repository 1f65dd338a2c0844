// The test runner. Every component type a test's template may name is registered before the
// first test runs, as a session does when it starts: the engine's, the game's and the
// resource tests' own.
#include "game/game_components.h"
#include "platform/resources/component_registry.h"
#include "platform/resources/test_components.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  brick::RegisterAllComponents(registry);
  engine::testing::RegisterTestComponents(registry);
  return RUN_ALL_TESTS();
}
