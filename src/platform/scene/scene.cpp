#include "platform/scene/scene.h"

#include "platform/anim/animator_system.h"
#include "platform/audio/audio_mixer.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_settings.h"
#include "platform/tween/tween_manager.h"

#include <algorithm>

namespace engine {

Scene::Scene() : Scene(CurrentContext()) {}

Scene::Scene(EngineContext& context)
    : context_(&context),
      random_(std::make_unique<Pcg32>()),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      tweens_(std::make_unique<TweenManager>(*this)),
      animators_(std::make_unique<AnimatorSystem>(*this)),
      renderSettings_(std::make_unique<RenderSettings>()) {}

Scene::~Scene() {
  // Components unregister from the services in OnDestroy, so objects go first.
  for (auto& root : std::vector<std::shared_ptr<GameObject>>(roots_)) Destroy(root.get());
  FlushDestroyed();
  roots_.clear();
  graveyard_.clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_shared<GameObject>(GameObject::Key{}, *this, std::move(name));
  GameObject* raw = obj.get();
  if (parent) {
    parent->children_.push_back(std::move(obj));
    raw->parent_ = parent;
    if (parent->destroyPending_) raw->destroyPending_ = true;
  } else {
    roots_.push_back(std::move(obj));
  }
  raw->transform_.Touch();
  ++objectCount_;
  return raw;
}

void Scene::Destroy(GameObject* object) {
  // An object already pending goes with its own call or with its pending ancestor.
  if (!object || object->destroyPending_) return;
  object->MarkDestroyPending();
  destroyQueue_.push_back(object->weak_from_this());
}

GameObject* Scene::Find(std::string_view name) const {
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->active_) continue;
    if (o->name_ == name) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
      stack.push_back(it->get());
  }
  return nullptr;
}

void Scene::BeginInstantiate() {
  ++instantiateDepth_;
}

void Scene::EndInstantiate() {
  if (instantiateDepth_ == 0) return;
  if (--instantiateDepth_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(pendingAwake_);
  for (Component* c : batch)
    if (!c->removed_) Awaken(c);
}

void Scene::Register(Component* component) {
  components_.push_back(component);
  pendingStart_.push_back(component);
  if (instantiateDepth_ > 0) {
    pendingAwake_.push_back(component);
  } else {
    Awaken(component);
  }
}

void Scene::Awaken(Component* component) {
  component->awoken_ = true;
  component->Awake();
  if (!component->removed_ && component->isActiveAndEnabled() && !component->live_) {
    component->live_ = true;
    component->OnEnable();
  }
}

void Scene::Step(float dt) {
  time_.BeginFrame(dt);
  dispatcher_.Drain();
  input_.BeginFrame();
  RunStarts();
  physics_->Simulate(time_.deltaTime());
  RunUpdates(false);
  tweens_->Advance(time_.deltaTime());
  RunUpdates(true);
  animators_->Advance(time_.deltaTime());
  FlushDestroyed();
  context_->mixer().AdvanceTime(time_.deltaTime());
  time_.EndFrame();
}

void Scene::RunStarts() {
  // Components created by a Start() start in the same pass; inactive ones wait.
  std::vector<Component*> waiting;
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      if (c->removed_ || c->started_) continue;
      if (!c->awoken_ || !c->isActiveAndEnabled()) {
        waiting.push_back(c);
        continue;
      }
      c->started_ = true;
      c->Start();
    }
  }
  pendingStart_ = std::move(waiting);
}

void Scene::RunUpdates(bool late) {
  // Components added during this pass wait for their Start next frame. `live_` is kept equal
  // to isActiveAndEnabled() by every change of activity, enabling, parent and removal, so the
  // pass reads a flag instead of walking each component's ancestors twice a frame.
  size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c->live_ || !c->started_) continue;
    if (late) {
      c->LateUpdate();
    } else {
      c->Update();
    }
  }
}

void Scene::DestroyTree(GameObject& object) {
  // Children first, so a parent's OnDestroy still sees a consistent tree above it.
  for (size_t i = 0; i < object.children_.size(); ++i) DestroyTree(*object.children_[i]);
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->removed_) continue;
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    c->removed_ = true;
  }
  anyRemoved_ = true;
}

std::shared_ptr<GameObject> Scene::Detach(GameObject& object) {
  std::shared_ptr<GameObject> keep = object.shared_from_this();
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  object.parent_ = nullptr;
  object.transform_.Touch();  // its world values no longer come from the old parent
  size_t n = 0;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    ++n;
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  objectCount_ -= n;
  return keep;
}

void Scene::FlushDestroyed() {
  // Detached trees stay alive until the component lists no longer point into them.
  std::vector<std::shared_ptr<GameObject>> dying;
  while (!destroyQueue_.empty()) {
    std::vector<std::weak_ptr<GameObject>> batch;
    batch.swap(destroyQueue_);
    for (auto& weak : batch) {
      std::shared_ptr<GameObject> obj = weak.lock();
      if (!obj) continue;
      // Skip objects already detached with an ancestor in this flush.
      bool attached =
          obj->parent_ != nullptr || std::find(roots_.begin(), roots_.end(), obj) != roots_.end();
      if (!attached) continue;
      DestroyTree(*obj);
      dying.push_back(Detach(*obj));
    }
  }
  if (anyRemoved_) PurgeRemoved();
  graveyard_.clear();
  dying.clear();
}

void Scene::PurgeRemoved() {
  auto dead = [](Component* c) { return c->removed_; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), dead),
                    components_.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead),
                      pendingStart_.end());
  anyRemoved_ = false;
}

}  // namespace engine
