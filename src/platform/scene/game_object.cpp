/*
 * Keeps the object tree and the component lists in step with the scene. Changes of active flag or
 * parent end in UpdateLiveness, which walks the subtree and calls OnEnable or OnDisable where a
 * component's live_ differs from its computed state. The scene's update passes read only live_, so
 * a change that skipped this walk would leave components wrongly running or idle.
 */
#include "platform/scene/game_object.h"

#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <iterator>

namespace engine {

GameObject::GameObject(Key, Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= LayerTable::kCount) {
    log::Error("GameObject ", name_, ": layer out of range: ", layer);
    return;
  }
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  UpdateLiveness();
}

void GameObject::UpdateLiveness() {
  // Components may add or remove components from OnEnable/OnDisable: walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Components not yet awoken are left to Scene::Awaken, which enables them right after Awake.
    if (!c->awoken_ || c->removed_) continue;
    bool shouldLive = c->isActiveAndEnabled();
    if (shouldLive && !c->live_) {
      // Set before the callback, so a nested UpdateLiveness started from OnEnable does not call it
      // twice.
      c->live_ = true;
      c->OnEnable();
    } else if (!shouldLive && c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateLiveness();
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf also counts the object itself, so this refuses self-parenting too; a cycle would
  // make the ancestor walks endless.
  if (parent && parent->IsChildOf(*this)) {
    log::Error("GameObject ", name_, ": cannot be parented under its own descendant");
    return;
  }
  if (parent && &parent->scene_ != &scene_) {
    log::Error("GameObject ", name_, ": cannot be parented into another scene");
    return;
  }
  // Read before relinking, while the world values still come from the old parent.
  glm::vec3 worldPos = transform_.position();
  glm::quat worldRot = transform_.rotation();
  glm::vec3 worldScale = transform_.lossyScale();

  // The list entry may be the only owner, so this pointer keeps the object alive between the erase
  // and the push_back.
  std::shared_ptr<GameObject> self = shared_from_this();
  auto& from = parent_ ? parent_->children_ : scene_.roots_;
  // A child is in the list once, and objects leaving a crowded parent (bricks off the runner's
  // stack) are most often its last.
  if (auto it = std::find(from.rbegin(), from.rend(), self); it != from.rend())
    from.erase(std::next(it).base());
  auto& to = parent ? parent->children_ : scene_.roots_;
  to.push_back(self);
  parent_ = parent;
  if (parent && parent->destroyPending_) MarkDestroyPending();

  if (worldPositionStays) {
    glm::vec3 parentScale = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
    // World scale 6 under a parent of scale 2 gives local scale 3.
    transform_.localScale_ = worldScale / parentScale;
    transform_.SetRotation(worldRot);
    transform_.SetPosition(worldPos);
  }
  transform_.Touch();
  UpdateLiveness();
}

// For "arm/hand" the first pass matches "arm" and leaves "hand", whose missing slash ends the
// loop. The first child with a matching name is taken without backtracking, and an empty path
// returns this object.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_) {
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

bool GameObject::IsChildOf(const GameObject& other) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  // Comes last because Register may run Awake at once, which can already use the owner and the
  // component list.
  scene_.Register(raw);
}

void GameObject::RemoveComponent(Component* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const std::shared_ptr<Component>& c) { return c.get() == component; });
  if (it == components_.end() || component->removed_) return;
  if (component->live_) {
    component->live_ = false;
    component->OnDisable();
  }
  if (component->awoken_) component->OnDestroy();
  component->removed_ = true;
  // Re-find: OnDestroy may have changed the list.
  it = std::find_if(components_.begin(), components_.end(),
                    [&](const std::shared_ptr<Component>& c) { return c.get() == component; });
  // The scene's lists still hold raw pointers to the component, so the graveyard keeps it alive
  // until the flush has purged them.
  scene_.graveyard_.push_back(*it);
  components_.erase(it);
  scene_.anyRemoved_ = true;
}

void GameObject::MarkDestroyPending() {
  destroyPending_ = true;
  for (auto& ch : children_) ch->MarkDestroyPending();
}

}  // namespace engine
