// A component type as templates know it: its name in template files, how to make one, and
// the fields a template may set.
//
// Types are made by RegisterComponent (component_registry.h) and live as long as the registry
// (the engine context) that holds them; pointers to them stay valid meanwhile.
#pragma once

#include "platform/resources/field_reader.h"
#include "platform/scene/component.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

// One template value of one field, parsed and ready to be copied into any number of copies.
class Assignment {
 public:
  virtual ~Assignment() = default;
  // Sets the field on `target`, a component of the type the field belongs to.
  virtual void Apply(Component& target, const InstanceView& instance) const = 0;
};

// A field that templates may set.
struct FieldInfo {
  std::string name;
  // Reads `value`; null after reporting why it cannot be used.
  std::function<std::shared_ptr<const Assignment>(const nlohmann::json& value, FieldReader&)> read;
};

class ComponentType {
 public:
  template <class T>
  requires std::derived_from<T, Component> && std::default_initializable<T>
  static ComponentType Of(std::string name, std::vector<FieldInfo> fields) {
    ComponentType type;
    type.name_ = std::move(name);
    type.type_ = &typeid(T);
    type.create_ = [] { return std::shared_ptr<Component>(std::make_shared<T>()); };
    type.throwPointer_ = [] { throw static_cast<T*>(nullptr); };
    type.fields_ = std::move(fields);
    return type;
  }

  // The name templates use ("BoxCollider").
  const std::string& name() const { return name_; }
  const std::type_info& type() const { return *type_; }
  // A new component with its default values, not attached to any object.
  std::shared_ptr<Component> Create() const { return create_(); }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  // The field called `name`; null if none.
  const FieldInfo* FindField(std::string_view name) const;

  // True if components of this type are B (B is the type or one of its public bases).
  template <class B>
  bool IsA() const {
    // Base classes are not known at run time without an object; a thrown T* is caught as B*
    // exactly when T* converts to B*. Only used while loading, never per instantiation.
    try {
      throwPointer_();
    } catch (B*) {
      return true;
    } catch (...) {
    }
    return false;
  }

 private:
  ComponentType() = default;

  std::string name_;
  const std::type_info* type_ = nullptr;
  std::shared_ptr<Component> (*create_)() = nullptr;
  void (*throwPointer_)() = nullptr;
  std::vector<FieldInfo> fields_;
};

}  // namespace engine
