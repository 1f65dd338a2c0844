// The component registry: every component type that templates can name, by the name they
// use (normally the C++ class name), with the fields they may set.
//
// A component registers itself from its own .cpp, at namespace scope:
//
//   ENGINE_REGISTER_COMPONENT(Player, "Player", [](engine::FieldSet<Player>& f) {
//     f.Field("moveSpeed", &Player::moveSpeed);
//     f.Field("cameraPoint", &Player::cameraPoint);
//   });
//   ENGINE_REGISTER_COMPONENT(Chest, "Chest");  // no fields
//
// The core library is linked whole, so these registrations are all noted before main; each new
// engine context replays them into a registry of its own (RegisterBuiltInComponents), which
// lives as long as that context. ComponentRegistry::Instance() is the registry of the context
// bound to the calling thread. A type must be default-constructible. A name registered twice
// keeps its first type (the second is logged as an error).
#pragma once

#include "platform/resources/component_type.h"
#include "platform/resources/field_set.h"

#include <functional>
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

template <class T, class Describe>
bool RegisterComponent(ComponentRegistry& registry, std::string name, Describe describe) {
  FieldSet<T> fields;
  describe(fields);
  return registry.Add(ComponentType::Of<T>(std::move(name), fields.TakeFields())) != nullptr;
}

template <class T>
bool RegisterComponent(ComponentRegistry& registry, std::string name) {
  return RegisterComponent<T>(registry, std::move(name), [](FieldSet<T>&) {});
}

// Into the registry of the bound context.
template <class T, class... Describe>
bool RegisterComponent(std::string name, Describe... describe) {
  return RegisterComponent<T>(ComponentRegistry::Instance(), std::move(name), describe...);
}

// Notes a registration of the core's own files, made before main by ENGINE_REGISTER_COMPONENT.
bool NoteBuiltInComponent(std::function<void(ComponentRegistry&)> registration);
// Makes every noted registration in `registry`, in the order they were noted.
void RegisterBuiltInComponents(ComponentRegistry& registry);

// Adds a new component of the type registered under `typeName` to `object`, with its
// default values; null (logged) if no type has that name.
Component* AddComponentByName(GameObject& object, std::string_view typeName);

// A readable name of a C++ type for messages: its registered name, or else its C++ name.
std::string TypeDisplayName(const std::type_info& type);

}  // namespace engine

#define ENGINE_REGISTER_COMPONENT(Type, Name, ...)                                               \
  namespace {                                                                                    \
  [[maybe_unused]] const bool ENGINE_RESOURCES_CONCAT(engineRegisteredComponent_, __COUNTER__) = \
      ::engine::NoteBuiltInComponent([](::engine::ComponentRegistry& registry) {                 \
        ::engine::RegisterComponent<Type>(registry, Name __VA_OPT__(, ) __VA_ARGS__);            \
      });                                                                                        \
  }
