/*
 * Stores component types and finds them by template name or by C++ type, both by a linear scan in
 * order of registration. Add refuses a bad type before storing anything, so a failed call leaves
 * the registry unchanged. The free functions build on these lookups to create components and to
 * name types in messages.
 */
#include "platform/resources/component_registry.h"

#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace engine {
namespace {

// The first field name declared twice by `type`; empty if none.
std::string RepeatedField(const ComponentType& type) {
  std::set<std::string_view> seen;
  for (const FieldInfo& field : type.fields())
    if (!seen.insert(field.name).second) return field.name;
  return {};
}

}  // namespace

ComponentRegistry& ComponentRegistry::Instance() {
  return CurrentContext().components();
}

const ComponentType* ComponentRegistry::Add(ComponentType type) {
  if (type.name().empty()) {
    log::Error("ComponentRegistry: a component type needs a name");
    return nullptr;
  }
  // Only the name must be unique; a C++ type added under two names is found by type under the
  // first.
  if (Find(type.name())) {
    log::Error("ComponentRegistry: component type \"", type.name(), "\" is registered twice");
    return nullptr;
  }
  if (std::string repeated = RepeatedField(type); !repeated.empty()) {
    log::Error("ComponentRegistry: ", type.name(), " declares field \"", repeated, "\" twice");
    return nullptr;
  }
  // Each type has its own heap allocation, so pointers handed out earlier stay valid when the
  // vector grows.
  types_.push_back(std::make_unique<ComponentType>(std::move(type)));
  return types_.back().get();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  for (const auto& type : types_)
    if (type->name() == name) return type.get();
  return nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const {
  for (const auto& entry : types_)
    if (entry->type() == type) return entry.get();
  return nullptr;
}

Component* AddComponentByName(GameObject& object, std::string_view typeName) {
  // Looks in the registry of the object's own scene, not that of the context bound to the thread.
  const ComponentType* type = object.scene().context().components().Find(typeName);
  if (!type) {
    log::Error("AddComponentByName: no component type \"", typeName, "\" (on ", object.name(), ")");
    return nullptr;
  }
  return object.AddComponent(type->Create());
}

std::string TypeDisplayName(const std::type_info& type) {
  // May be null when no context is bound; the C++ name is used then.
  EngineContext* context = BoundContext();
  if (const ComponentType* registered = context ? context->components().Find(type) : nullptr)
    return registered->name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates its result with malloc, so it is released with free, which accepts
  // null after a failure.
  std::free(demangled);
  return name;
}

}  // namespace engine
