// How a template value becomes a component field, per C++ field type.
//
// FieldCodec<X> reads the JSON value of a field of type X once, at load, into a prepared
// form, and writes the prepared form into each new copy:
//   using Prepared = ...;
//   static bool Read(const nlohmann::json& value, Prepared& out, FieldReader& reader);
//   static void Write(const Prepared& value, X& field, const InstanceView& instance);
// Read reports every problem through reader.errors() and returns false. Codecs exist for:
//   bool; integers (range checked); float, double; std::string;
//   glm::vec2, glm::vec3 ([x, y(, z)]); glm::vec4 as a colour ([r, g, b(, a)], 0 to 1, a = 1
//     by default);
//   enumerations (a registered name, see enum_names.h, or a number);
//   Ref<GameObject> (a node path), Ref<T> for a component type T (a node path; the first
//     component of type T on that node), TemplateRef (a resource path, loaded with the
//     template), std::shared_ptr<const A> for an asset type A with an AssetLoader<A>
//     (a resource path); null leaves any of these empty, and so does a broken file when the
//     game leaves broken references out (Resources::SetBrokenReferences);
//   std::vector<X> of any of these (a JSON array).
// Specialise FieldCodec for another value type to make it settable from templates.
#pragma once

#include "platform/resources/component_type.h"
#include "platform/resources/enum_names.h"
#include "platform/resources/field_reader.h"
#include "platform/resources/resources.h"
#include "platform/scene/ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/vector_relational.hpp>
#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// No codec: fields of type X cannot be set from templates.
template <class X>
struct FieldCodec {};

template <class X>
concept TemplateFieldType = requires {
  typename FieldCodec<X>::Prepared;
};

// A short description of a JSON value for error lines: `string "5"`, `number 2.5`, `an array`.
std::string DescribeJson(const nlohmann::json& value);
// Reports "expected <what>, got <value>" at the reader's place; returns false.
bool ReportExpected(FieldReader& reader, std::string_view what, const nlohmann::json& value);

// Fields whose prepared form is the value itself.
template <class X>
struct CopyCodec {
  using Prepared = X;
  static void Write(const X& value, X& field, const InstanceView&) { field = value; }
};

template <>
struct FieldCodec<bool> : CopyCodec<bool> {
  static bool Read(const nlohmann::json& value, bool& out, FieldReader& reader) {
    if (!value.is_boolean()) return ReportExpected(reader, "true or false", value);
    out = value.get<bool>();
    return true;
  }
};

template <class X>
requires std::integral<X> &&(!std::same_as<X, bool>)struct FieldCodec<X> : CopyCodec<X> {
  static bool Read(const nlohmann::json& value, X& out, FieldReader& reader) {
    bool fits = false;
    if (value.is_number_unsigned()) {
      auto v = value.get<std::uint64_t>();
      fits = std::in_range<X>(v);
      out = static_cast<X>(v);
    } else if (value.is_number_integer()) {
      auto v = value.get<std::int64_t>();
      fits = std::in_range<X>(v);
      out = static_cast<X>(v);
    } else {
      return ReportExpected(reader, "an integer", value);
    }
    if (!fits) return ReportExpected(reader, "an integer in range", value);
    return true;
  }
};

template <std::floating_point X>
struct FieldCodec<X> : CopyCodec<X> {
  static bool Read(const nlohmann::json& value, X& out, FieldReader& reader) {
    if (!value.is_number()) return ReportExpected(reader, "a number", value);
    out = static_cast<X>(value.get<double>());
    return true;
  }
};

template <>
struct FieldCodec<std::string> : CopyCodec<std::string> {
  static bool Read(const nlohmann::json& value, std::string& out, FieldReader& reader) {
    if (!value.is_string()) return ReportExpected(reader, "a string", value);
    out = value.get<std::string>();
    return true;
  }
};

// Reads an array of `min` to `max` numbers into out[0..]; false after reporting.
bool ReadNumbers(const nlohmann::json& value, float* out, size_t min, size_t max,
                 FieldReader& reader);

template <>
struct FieldCodec<glm::vec2> : CopyCodec<glm::vec2> {
  static bool Read(const nlohmann::json& value, glm::vec2& out, FieldReader& reader) {
    return ReadNumbers(value, &out.x, 2, 2, reader);
  }
};

template <>
struct FieldCodec<glm::vec3> : CopyCodec<glm::vec3> {
  static bool Read(const nlohmann::json& value, glm::vec3& out, FieldReader& reader) {
    return ReadNumbers(value, &out.x, 3, 3, reader);
  }
};

// Three flags, one per axis: [true, false, true].
template <>
struct FieldCodec<glm::bvec3> : CopyCodec<glm::bvec3> {
  static bool Read(const nlohmann::json& value, glm::bvec3& out, FieldReader& reader) {
    if (!value.is_array() || value.size() != 3)
      return ReportExpected(reader, "an array of 3 flags", value);
    for (size_t i = 0; i < 3; ++i) {
      if (!value[i].is_boolean()) return ReportExpected(reader, "an array of 3 flags", value);
      out[static_cast<glm::length_t>(i)] = value[i].get<bool>();
    }
    return true;
  }
};

// A colour: [r, g, b] or [r, g, b, a], each from 0 to 1.
template <>
struct FieldCodec<glm::vec4> : CopyCodec<glm::vec4> {
  static bool Read(const nlohmann::json& value, glm::vec4& out, FieldReader& reader);
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> : CopyCodec<E> {
  static bool Read(const nlohmann::json& value, E& out, FieldReader& reader) {
    using U = std::underlying_type_t<E>;
    if (value.is_string()) {
      const E* named = EnumNames<E>::Find(value.get<std::string>());
      if (!named) return ReportExpected(reader, "one of " + EnumNames<E>::List(), value);
      out = *named;
      return true;
    }
    if (!value.is_number_integer()) return ReportExpected(reader, "a name or a number", value);
    U number{};
    if (!FieldCodec<U>::Read(value, number, reader)) return false;
    out = static_cast<E>(number);
    if (!EnumNames<E>::empty() && !EnumNames<E>::Has(out))
      return ReportExpected(reader, "one of " + EnumNames<E>::List(), value);
    return true;
  }
};

template <>
struct FieldCodec<Ref<GameObject>> {
  using Prepared = NodeIndex;
  static bool Read(const nlohmann::json& value, NodeIndex& out, FieldReader& reader) {
    return value.is_null() || reader.RequestNode(value, out);
  }
  static void Write(const NodeIndex& value, Ref<GameObject>& field, const InstanceView& instance) {
    field.reset(instance.object(value));
  }
};

template <class T>
requires std::derived_from<T, Component>
struct FieldCodec<Ref<T>> {
  using Prepared = ComponentIndex;
  static bool Read(const nlohmann::json& value, ComponentIndex& out, FieldReader& reader) {
    static const ComponentMatch match{
        [](const ComponentType& candidate) { return candidate.IsA<T>(); }, &typeid(T)};
    return value.is_null() || reader.RequestComponent(value, match, out);
  }
  static void Write(const ComponentIndex& value, Ref<T>& field, const InstanceView& instance) {
    field.reset(dynamic_cast<T*>(instance.component(value)));
  }
};

template <>
struct FieldCodec<TemplateRef> : CopyCodec<TemplateRef> {
  static bool Read(const nlohmann::json& value, TemplateRef& out, FieldReader& reader) {
    if (value.is_null()) return true;
    if (!value.is_string()) return ReportExpected(reader, "a template path", value);
    out = Resources::LoadReferencedTemplate(value.get<std::string>(), reader.errors());
    if (!out) return Resources::brokenReferences() == BrokenReferences::LeaveOut;
    return out != nullptr;
  }
};

template <LoadableAsset A>
struct FieldCodec<std::shared_ptr<const A>> : CopyCodec<std::shared_ptr<const A>> {
  static bool Read(const nlohmann::json& value, std::shared_ptr<const A>& out,
                   FieldReader& reader) {
    if (value.is_null()) return true;
    if (!value.is_string()) return ReportExpected(reader, "an asset path", value);
    out = Resources::LoadReferencedAsset<A>(value.get<std::string>(), reader.errors());
    return out || Resources::brokenReferences() == BrokenReferences::LeaveOut;
  }
};

template <TemplateFieldType X>
struct FieldCodec<std::vector<X>> {
  using Prepared = std::vector<typename FieldCodec<X>::Prepared>;
  static bool Read(const nlohmann::json& value, Prepared& out, FieldReader& reader) {
    if (!value.is_array()) return ReportExpected(reader, "an array", value);
    // Sized first: references fill elements in place once the file is read.
    out.resize(value.size());
    bool ok = true;
    for (size_t i = 0; i < value.size(); ++i) {
      auto scope = reader.errors().Index(i);
      ok = FieldCodec<X>::Read(value[i], out[i], reader) && ok;
    }
    return ok;
  }
  static void Write(const Prepared& value, std::vector<X>& field, const InstanceView& instance) {
    field.clear();
    field.reserve(value.size());
    for (const auto& element : value) {
      X x{};
      FieldCodec<X>::Write(element, x, instance);
      field.push_back(std::move(x));
    }
  }
};

}  // namespace engine
