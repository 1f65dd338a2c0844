// A scene object: a name, a tag, a physics layer, an active flag, a Transform, components and
// children.
//
// The scene owns root objects; an object owns its components and its children. Objects are
// made by Scene::CreateObject or by instantiating a template, and destroyed by Scene::Destroy,
// which takes effect at the end of the frame: until then the object still answers. Keep
// objects across frames only through Ref<GameObject>; raw pointers are valid during a call.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Scene;

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  // Use Scene::CreateObject; the key keeps everyone else from constructing objects.
  class Key {
    friend class Scene;
    Key() = default;
  };
  GameObject(Key, Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Physics layer index, 0 to 31 (0 is "Default").
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return active_; }
  // Active itself and every ancestor active.
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Destroy() was called on this object or an ancestor; it goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const { return children_[index].get(); }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  // See Transform::SetParent.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // Descendant by a '/'-separated path of child names; null if none.
  GameObject* FindChild(std::string_view path) const;
  // True if `other` is this object or one of its ancestors.
  bool IsChildOf(const GameObject& other) const;

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds a component made elsewhere (the template loader); returns it.
  Component* AddComponent(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  // Detaches at once (OnDisable, OnDestroy run now, handles read empty); the memory goes at
  // the end of the frame.
  void RemoveComponent(Component* component);

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->removed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->removed()) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->removed()) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;

  void Attach(std::shared_ptr<Component> component);
  void UpdateLiveness();  // runs OnEnable/OnDisable where the effective state changed
  void MarkDestroyPending();

  Scene& scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroyPending_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine
