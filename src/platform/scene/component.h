// The base of every behaviour attached to an object.
//
// Lifecycle, as the frame loop runs it:
//   Awake()      at once when the component is added, or, inside Instantiate, once the whole
//                object tree exists (so fields set right after instantiation are not yet set);
//   OnEnable()   after Awake, and whenever it becomes active and enabled again;
//   Start()      at the start of the first frame after creation, before its first Update, once
//                its object is active;
//   Update()     every frame while active and enabled;
//   LateUpdate() every frame, after the tweens;
//   OnDisable()  when it stops being active and enabled;
//   OnDestroy()  when it is removed or its object is destroyed (at the end of the frame).
// Contact callbacks arrive after each physics step from a list copied out of the solver.
//
// A component belongs to exactly one object and lives as long as that object, unless removed.
// Keep other components only through Ref<T>.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;
template <class T>
class FieldSet;  // how a component type describes its template fields (resources/field_set.h)

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not removed.
  bool isActiveAndEnabled() const;
  // True once the component was removed or its object destroyed; handles then read empty.
  bool removed() const { return removed_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics contacts of this object's colliders, or of child colliders under this object's
  // rigid body. `collision` and `other` are valid only during the call.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool removed_ = false;
  bool live_ = false;  // OnEnable has run without a matching OnDisable
};

// `c` as a T, or null. A final type is found by comparing types, without a dynamic_cast's walk
// of the hierarchy: the world and the draw list look components up every frame.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

}  // namespace engine
