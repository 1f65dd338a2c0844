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
// The core library is linked whole, so these static registrations always run before main.
// A type must be default-constructible. A name registered twice keeps its first type (the
// second is logged as an error). Registered types live for the whole process.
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
  static ComponentRegistry& Instance();

  // Adds `type`; returns it, or null (logged) if its name is empty or taken or it declares a
  // field twice.
  const ComponentType* Add(ComponentType type);
  // The type registered under `name`; null if none.
  const ComponentType* Find(std::string_view name) const;
  // The type registered for the C++ type `type`; null if none.
  const ComponentType* Find(const std::type_info& type) const;

 private:
  ComponentRegistry() = default;
  std::vector<std::unique_ptr<ComponentType>> types_;
};

template <class T, class Describe>
bool RegisterComponent(std::string name, Describe describe) {
  FieldSet<T> fields;
  describe(fields);
  return ComponentRegistry::Instance().Add(
             ComponentType::Of<T>(std::move(name), fields.TakeFields())) != nullptr;
}

template <class T>
bool RegisterComponent(std::string name) {
  return RegisterComponent<T>(std::move(name), [](FieldSet<T>&) {});
}

// Adds a new component of the type registered under `typeName` to `object`, with its
// default values; null (logged) if no type has that name.
Component* AddComponentByName(GameObject& object, std::string_view typeName);

// A readable name of a C++ type for messages: its registered name, or else its C++ name.
std::string TypeDisplayName(const std::type_info& type);

}  // namespace engine

#define ENGINE_REGISTER_COMPONENT(Type, Name, ...)                                               \
  namespace {                                                                                    \
  [[maybe_unused]] const bool ENGINE_RESOURCES_CONCAT(engineRegisteredComponent_, __COUNTER__) = \
      ::engine::RegisterComponent<Type>(Name __VA_OPT__(, ) __VA_ARGS__);                        \
  }
