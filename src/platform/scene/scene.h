// The scene: every object of the running game, the services components reach through it, and
// the frame loop.
//
// One frame, Step(dt), always in this order:
//   1. drain the main-thread dispatcher; sample the pointer;
//   2. Start() every component created since the last frame, in creation order;
//   3. physics: fixed steps of 0.02 s for the accumulated time, contacts delivered after each;
//   4. Update() every enabled component, in creation order;
//   5. tweens and sequences advance, their callbacks run;
//   6. LateUpdate();
//   7. animators advance, animation events fire;
//   8. objects destroyed during the frame go, with their children;
//   9. the sound of the frame: the context's mixer advances by the frame's time.
// The same frame times and inputs give the same run: nothing here reads a wall clock.
//
// The scene owns its root objects and its services; both live until the scene is destroyed.
// It belongs to one engine context (resources, preferences, sound, SDKs), which must outlive it.
#pragma once

#include "platform/dispatch/dispatcher.h"
#include "platform/input/input.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/ref.h"
#include "platform/time/time.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EngineContext;
class PhysicsWorld;
class TweenManager;
class AnimatorSystem;
class RenderSettings;

class Scene {
 public:
  // A scene of the context bound to the calling thread (see platform/context/engine_context.h).
  Scene();
  explicit Scene(EngineContext& context);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Objects.
  // A new empty object, a child of `parent` (placed at the parent's origin) or a root.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Marks the object and its children for destruction at the end of the frame.
  void Destroy(GameObject* object);
  // First active object with that name, depth first over the roots; null if none.
  GameObject* Find(std::string_view name) const;
  const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
  // First live component of type T in creation order; null if none.
  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->removed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->removed()) out.push_back(t);
    return out;
  }
  // Number of live objects, for tests and benchmarks.
  size_t objectCount() const { return objectCount_; }

  // Inside an instantiation batch, Awake() of added components waits until the outermost
  // batch ends, so that a template's whole tree exists first. Used by the template loader.
  void BeginInstantiate();
  void EndInstantiate();

  // The frame loop.
  void Step(float dt);

  // Services.
  // The engine context the scene belongs to.
  EngineContext& context() const { return *context_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Dispatcher& dispatcher() { return dispatcher_; }
  // The source of the game's own draws; seed it for a reproducible run.
  RandomSource& random() { return *random_; }
  void SetRandom(std::unique_ptr<RandomSource> source) { random_ = std::move(source); }
  LayerTable& layers() { return layers_; }
  const LayerTable& layers() const { return layers_; }
  PhysicsWorld& physics() { return *physics_; }
  TweenManager& tweens() { return *tweens_; }
  AnimatorSystem& animators() { return *animators_; }
  // Sky, ambient light and fog, and the live renderers, cameras, lights and labels.
  RenderSettings& renderSettings() { return *renderSettings_; }
  const RenderSettings& renderSettings() const { return *renderSettings_; }

  // Size of the screen (window or headless view) in pixels.
  glm::ivec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }

 private:
  friend class GameObject;

  void Register(Component* component);  // from GameObject::Attach
  void Awaken(Component* component);
  void RunStarts();
  void RunUpdates(bool late);
  void FlushDestroyed();
  void DestroyTree(GameObject& object);
  std::shared_ptr<GameObject> Detach(GameObject& object);
  void PurgeRemoved();

  EngineContext* context_;
  Time time_;
  Input input_;
  Dispatcher dispatcher_;
  std::unique_ptr<RandomSource> random_;
  LayerTable layers_;
  glm::ivec2 screenSize_{1080, 1920};

  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<AnimatorSystem> animators_;
  std::unique_ptr<RenderSettings> renderSettings_;

  std::vector<std::shared_ptr<GameObject>> roots_;
  std::vector<Component*> components_;    // every live component, creation order
  std::vector<Component*> pendingStart_;  // created, Start not yet run
  std::vector<Component*> pendingAwake_;  // added inside an instantiation batch
  std::vector<std::weak_ptr<GameObject>> destroyQueue_;
  std::vector<std::shared_ptr<Component>> graveyard_;  // removed, freed at the end of frame
  int instantiateDepth_ = 0;
  size_t objectCount_ = 0;
  bool anyRemoved_ = false;
};

}  // namespace engine
