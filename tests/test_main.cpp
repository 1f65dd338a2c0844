// The tests' main: every test runs in an engine context of its own, bound to the main thread
// from before its fixture is made until after it is gone, so no test sees another's saves,
// sounds, loads or screens.
#include "game/game_components.h"
#include "platform/context/engine_context.h"
#include "platform/resources/test_components.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ContextPerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    context_ = std::make_unique<engine::EngineContext>();
    binding_ = std::make_unique<engine::ContextBinding>(*context_);
    // Every type a test's template may name: the game's and the resource tests' own.
    brick::RegisterAllComponents(context_->components());
    engine::testing::RegisterTestComponents(context_->components());
  }
  void OnTestEnd(const testing::TestInfo&) override {
    binding_.reset();
    context_.reset();
  }

 private:
  std::unique_ptr<engine::EngineContext> context_;
  std::unique_ptr<engine::ContextBinding> binding_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
  return RUN_ALL_TESTS();
}
