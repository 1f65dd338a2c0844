/*
 * Builds one game's services, takes them down in a set order, and records for each thread which
 * context the free functions reach. Construction and destruction bind the context to the running
 * thread, so what they call can log and find its services. Bindings chain through the values they
 * save.
 */
#include "platform/context/engine_context.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine_components.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/resources/component_registry.h"
#include "platform/resources/resources.h"
#include "platform/sdk/sdk_services.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

thread_local EngineContext* boundContext = nullptr;

}  // namespace

EngineContext::EngineContext(std::shared_ptr<LogHub> logUpstream)
    : log_(std::make_shared<LogHub>(std::move(logUpstream))),
      components_(std::make_unique<ComponentRegistry>()),
      resources_(std::make_unique<ResourceCache>()),
      clips_(std::make_unique<ClipCache>()),
      mixer_(std::make_unique<AudioMixer>()),
      sdks_(std::make_unique<SdkSet>()) {
  // A registration that is refused logs, so the context is bound while they run.
  ContextBinding self(*this);
  RegisterEngineComponents(*components_);
}

EngineContext::~EngineContext() {
  // Ends with this body, before the remaining members are destroyed.
  ContextBinding self(*this);
  while (!slots_.empty()) slots_.pop_back();
  // The SDKs go while the log still has a home: a worker may log as it stops.
  sdks_.reset();
}

PreferenceStore& EngineContext::prefs() {
  // Made on first use: the constructor leaves prefs_ null, and UsePrefs never does.
  if (!prefs_) prefs_ = PreferenceStore::CreateInMemory();
  return *prefs_;
}

void EngineContext::UsePrefs(std::shared_ptr<PreferenceStore> store) {
  prefs_ = store ? std::move(store) : PreferenceStore::CreateInMemory();
}

EngineContext* BoundContext() {
  return boundContext;
}

EngineContext& CurrentContext() {
  if (!boundContext) {
    std::fputs(
        "engine: no engine context is bound on this thread; a game service was reached from "
        "outside its session (bind one with engine::ContextBinding)\n",
        stderr);
    std::abort();
  }
  return *boundContext;
}

// Both old values are saved before the new context is set; SetThreadHub installs the log hub and
// returns the one it replaces.
ContextBinding::ContextBinding(EngineContext& context)
    : previous_(boundContext), previousLog_(log::SetThreadHub(context.log().get())) {
  boundContext = &context;
}

// With A bound and then B, ending B restores A; ending A first would let B later put back A's
// context after A's scope is over.
ContextBinding::~ContextBinding() {
  boundContext = previous_;
  log::SetThreadHub(previousLog_);
}

}  // namespace engine
