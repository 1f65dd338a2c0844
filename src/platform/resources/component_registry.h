// The component registry: every component type that templates can name, by the name they
// use (normally the C++ class name), with the fields they may set.
//
// A component describes its fields next to its class, and one line of an explicit list adds it
// (engine_components.cpp for the engine's own, the game's list for the game's):
//
//   void Player::Describe(engine::FieldSet<Player>& f) {   // player.cpp
//     f.Field("moveSpeed", &Player::moveSpeed);
//     f.Field("cameraPoint", &Player::cameraPoint);
//   }
//   engine::RegisterComponent<Player>(registry, "Player", &Player::Describe);  // the list
//   engine::RegisterComponent<Chest>(registry, "Chest");  // no fields
//
// Nothing registers from a static initialiser: each engine context's registry starts with the
// engine's list, and the game's list is run on it by whoever builds the game's templates (the
// session when it starts; tests, tools and benchmarks on their own).
// ComponentRegistry::Instance() is the registry of the context bound to the calling thread. A
// type must be default-constructible. A name registered twice keeps its first type (the second
// is logged as an error). Registered types live as long as their registry.
#pragma once

#include "platform/resources/component_type.h"
#include "platform/resources/field_set.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;

class ComponentRegistry {
 public:
  // The registry of the engine context bound to the calling thread.
  static ComponentRegistry& Instance();

  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // Adds `type`; returns it, or null (logged) if its name is empty or taken or it declares a
  // field twice.
  const ComponentType* Add(ComponentType type);
  // The type registered under `name`; null if none.
  const ComponentType* Find(std::string_view name) const;
  // The type registered for the C++ type `type`; null if none.
  const ComponentType* Find(const std::type_info& type) const;

 private:
  std::vector<std::unique_ptr<ComponentType>> types_;
};

// Adds T under `name` to `registry`, with the fields `describe` declares; true when T is
// registered under `name` afterwards. Registering the same type under the same name again does
// nothing, so a list can run once per session, fixture or tool in one process.
template <class T, class Describe>
bool RegisterComponent(ComponentRegistry& registry, std::string name, Describe describe) {
  if (const ComponentType* known = registry.Find(typeid(T)); known && known->name() == name)
    return true;
  FieldSet<T> fields;
  describe(fields);
  return registry.Add(ComponentType::Of<T>(std::move(name), fields.TakeFields())) != nullptr;
}

template <class T>
bool RegisterComponent(ComponentRegistry& registry, std::string name) {
  return RegisterComponent<T>(registry, std::move(name), [](FieldSet<T>&) {});
}

// Adds a new component of the type registered under `typeName` to `object`, with its
// default values; null (logged) if no type has that name.
Component* AddComponentByName(GameObject& object, std::string_view typeName);

// A readable name of a C++ type for messages: its registered name, or else its C++ name.
std::string TypeDisplayName(const std::type_info& type);

}  // namespace engine
