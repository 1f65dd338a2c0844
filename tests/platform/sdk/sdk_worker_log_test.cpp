// An SDK's worker binds no engine context, yet what it logs reaches the context that made the
// SDK: it is handed that context's log when the SDK is created.
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/sdk/scripted_ad_sdk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine {
namespace {

// Makes an SDK and has its worker run `handler` once.
using RunOnWorker = std::function<void(std::function<void()> handler)>;

TEST(SdkWorkers, LogToTheContextThatMadeTheirSdkAndBindNone) {
  const std::pair<std::string, RunOnWorker> sdks[] = {
      {"LocalAdSdk",
       [](std::function<void()> handler) {
         auto sdk = LocalAdSdk::Create();
         sdk->Initialize(std::move(handler));
         sdk->Advance(0.0f);
       }},
      {"ScriptedAdSdk",
       [](std::function<void()> handler) {
         ScriptedAdSdk sdk;
         sdk.RaiseOnWorkerThread(true);
         sdk.Raise(handler);
       }},
  };
  for (const auto& [name, runOnWorker] : sdks) {
    ScopedLogCapture log;
    const std::thread::id main = std::this_thread::get_id();
    bool onWorker = false, unbound = false;
    runOnWorker([&] {
      onWorker = std::this_thread::get_id() != main;
      unbound = BoundContext() == nullptr;
      log::Warning("said by the worker of ", name);
    });
    EXPECT_TRUE(onWorker) << name;
    EXPECT_TRUE(unbound) << name;
    EXPECT_TRUE(log->Has(LogLevel::Warning, "said by the worker of " + name)) << name;
  }
}

}  // namespace
}  // namespace engine
