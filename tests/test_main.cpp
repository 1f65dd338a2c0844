// The tests' main: every test runs in an engine context of its own, bound to the main thread
// from before its fixture is made until after it is gone, so no test sees another's saves,
// sounds, loads or screens.
#include "platform/context/engine_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ContextPerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    context_ = std::make_unique<engine::EngineContext>();
    binding_ = std::make_unique<engine::ContextBinding>(*context_);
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
