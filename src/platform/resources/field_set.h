// The fields of a component type that templates may set, declared where the type is
// registered (see component_registry.h).
//
//   f.Field("moveSpeed", &Player::moveSpeed);
//
// A template sets only the fields it names; the others keep the values the component's
// constructor and member initialisers gave them. Which C++ field types can be declared is
// listed in field_codec.h.
#pragma once

#include "platform/resources/component_type.h"
#include "platform/resources/field_codec.h"

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The prepared value of member `member` of a component of type T.
template <class T, class B, class M>
class MemberAssignment final : public Assignment {
 public:
  explicit MemberAssignment(M B::*member) : member_(member) {}
  void Apply(Component& target, const InstanceView& instance) const override {
    FieldCodec<M>::Write(value, static_cast<T&>(target).*member_, instance);
  }
  // Filled by the codec at load; references resolve into it once the file is read.
  typename FieldCodec<M>::Prepared value{};

 private:
  M B::*member_;
};

// The prepared value of a property of a component of type T, written through its setter.
template <class T, class B, class V>
class SetterAssignment final : public Assignment {
 public:
  using Value = std::remove_cvref_t<V>;
  explicit SetterAssignment(void (B::*setter)(V)) : setter_(setter) {}
  void Apply(Component& target, const InstanceView& instance) const override {
    Value v{};
    FieldCodec<Value>::Write(value, v, instance);
    (static_cast<T&>(target).*setter_)(std::move(v));
  }
  typename FieldCodec<Value>::Prepared value{};

 private:
  void (B::*setter_)(V);
};

// T is a component type (a class derived from Component); it may still be incomplete where
// FieldSet<T> is named, so that a class can declare a function taking its own FieldSet.
template <class T>
class FieldSet {
 public:
  // Templates may set `member` under `name`. `member` may belong to a base class of T.
  template <class B, class M>
  requires std::derived_from<T, B> FieldSet& Field(std::string name, M B::*member) {
    static_assert(std::derived_from<T, Component>, "FieldSet is for component types");
    static_assert(TemplateFieldType<M>,
                  "this field type cannot be set from templates: see field_codec.h");
    auto read = [member](const nlohmann::json& value,
                         FieldReader& reader) -> std::shared_ptr<const Assignment> {
      auto assignment = std::make_shared<MemberAssignment<T, B, M>>(member);
      if (!FieldCodec<M>::Read(value, assignment->value, reader)) return nullptr;
      return assignment;
    };
    fields_.push_back(FieldInfo{std::move(name), std::move(read)});
    return *this;
  }

  // Templates may set a property under `name`; its value goes through `setter`, for components
  // that must react to a change (a rect transform lays itself out again).
  template <class B, class V>
  requires std::derived_from<T, B> FieldSet& Property(std::string name, void (B::*setter)(V)) {
    using Value = std::remove_cvref_t<V>;
    static_assert(TemplateFieldType<Value>,
                  "this property type cannot be set from templates: see field_codec.h");
    auto read = [setter](const nlohmann::json& value,
                         FieldReader& reader) -> std::shared_ptr<const Assignment> {
      auto assignment = std::make_shared<SetterAssignment<T, B, V>>(setter);
      if (!FieldCodec<Value>::Read(value, assignment->value, reader)) return nullptr;
      return assignment;
    };
    fields_.push_back(FieldInfo{std::move(name), std::move(read)});
    return *this;
  }

  // Adds the fields that `describe` declares for base class B, so that every type derived
  // from B shares them:
  //   void Collider::DescribeFields(engine::FieldSet<Collider>& f);  // isTrigger, center
  //   ... [](engine::FieldSet<BoxCollider>& f) { f.Base(&Collider::DescribeFields); ... }
  template <class B>
  requires std::derived_from<T, B> &&
      (!std::same_as<T, B>)FieldSet& Base(void (*describe)(FieldSet<B>&)) {
    FieldSet<B> base;
    describe(base);
    for (FieldInfo& field : base.fields_) fields_.push_back(std::move(field));
    return *this;
  }

  // The fields declared so far, for the registry.
  std::vector<FieldInfo> TakeFields() { return std::move(fields_); }

 private:
  template <class U>
  friend class FieldSet;

  std::vector<FieldInfo> fields_;
};

}  // namespace engine
