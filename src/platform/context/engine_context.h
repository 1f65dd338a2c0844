// The engine context: every service one game needs that is not the scene itself, owned in one
// place so that two games in one process share nothing but read-only content.
//
// A context owns:
//   - the resource cache (templates and assets by path, the assets root, the broken-reference
//     policy) and the component registry that templates name their components from (the
//     engine's types from the start; the game adds its own);
//   - the preference store (a fresh in-memory one until UsePrefs);
//   - the audio mixer, which its scenes' sound sources join, and the clip cache;
//   - the SDK services (advertisements, analytics, native bridge; stand-ins until set);
//   - the log sinks of the lines its code writes (passed on to the hub of whoever made it, when
//     asked: a test reads what the game it started logged);
//   - a table of typed slots for the game's own one-per-game objects (the game manager, the
//     screen stack...), created on first use and destroyed with the context.
//
// How code reaches it:
//   - engine objects through what they hold: a component through its scene
//     (scene().context()), a sound source joins its scene's mixer;
//   - free functions with no object to ask (the Prefs, Resources and SdkServices facades, the
//     log, the game's savers and singletons) through the context bound to the calling thread.
//     A ContextBinding binds one for its own lifetime and puts the previous one back when it
//     ends; the game session binds its context around its own calls (start, step, teardown) and
//     hands front ends a binding for whatever else they call through it.
//   - CurrentContext() on a thread with nothing bound is a programming error: it says so on
//     stderr and aborts, rather than quietly handing out a service that every game would share.
//     The log alone stays usable unbound: its lines then go to the console only.
//
// Threads: a context is used from one thread at a time, the game's main thread. A worker an SDK
// starts is handed what it needs when it is created (the advertisement SDK's worker gets the
// log sinks of the context that created it) and never binds the context itself.
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class AudioMixer;
class ClipCache;
class ComponentRegistry;
class LogHub;
class PreferenceStore;
class ResourceCache;
class SdkSet;

class EngineContext {
 public:
  // A context with the engine's component types registered, an empty resource cache at the
  // default assets root, no sound playing, and stand-ins for the store and the SDKs. Its log
  // lines also go to `logUpstream` when given (see LogHub).
  explicit EngineContext(std::shared_ptr<LogHub> logUpstream = nullptr);
  // Destroys the game's slots first (bound meanwhile, so that their teardown still reaches this
  // context), then the services.
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  ResourceCache& resources() { return *resources_; }
  ComponentRegistry& components() { return *components_; }
  AudioMixer& mixer() { return *mixer_; }
  ClipCache& clips() { return *clips_; }
  SdkSet& sdks() { return *sdks_; }
  // Shared so that an SDK's worker can keep writing to it (see the top of this file).
  const std::shared_ptr<LogHub>& log() const { return log_; }

  // The preference store: a fresh in-memory one until UsePrefs. The reference stays valid until
  // the next UsePrefs.
  PreferenceStore& prefs();
  // Makes `store` this context's store; null puts a fresh in-memory one in its place.
  void UsePrefs(std::shared_ptr<PreferenceStore> store);

  // The slot of type T (default-constructed on first use), one per context. The game keeps its
  // one-per-game objects here: `Slot<std::unique_ptr<UIMgr>>()`. Slots are destroyed in the
  // reverse order of their creation, before any service.
  template <class T>
  T& Slot() {
    for (auto& [type, slot] : slots_)
      if (type == typeid(T)) return *static_cast<T*>(slot.get());
    auto made = std::make_shared<T>();
    T& slot = *made;
    slots_.emplace_back(typeid(T), std::move(made));
    return slot;
  }

 private:
  std::shared_ptr<LogHub> log_;  // first in, last out: everything below may log as it goes
  std::unique_ptr<ComponentRegistry> components_;
  std::unique_ptr<ResourceCache> resources_;
  std::unique_ptr<ClipCache> clips_;
  std::unique_ptr<AudioMixer> mixer_;
  std::shared_ptr<PreferenceStore> prefs_;
  std::unique_ptr<SdkSet> sdks_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> slots_;
};

// The context bound to the calling thread; null when none is.
EngineContext* BoundContext();
// The context bound to the calling thread; aborts with a message naming the mistake when none
// is (see the top of this file).
EngineContext& CurrentContext();

// Binds `context` to the calling thread for the lifetime of the object (its log sinks with it),
// then puts back whatever was bound before. Bindings nest; end them in reverse order.
class ContextBinding {
 public:
  explicit ContextBinding(EngineContext& context);
  ~ContextBinding();
  ContextBinding(const ContextBinding&) = delete;
  ContextBinding& operator=(const ContextBinding&) = delete;

 private:
  EngineContext* previous_;
  LogHub* previousLog_;
};

}  // namespace engine
