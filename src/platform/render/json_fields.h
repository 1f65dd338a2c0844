// Reading the fields of one object of a JSON asset (a mesh, a material, a sky, an animator
// controller), with errors that name the field.
//
// A JsonFields wraps one JSON object and a caller-owned error string. Each Read... call leaves
// its output as it was when the key is absent (so defaults are set before reading) and writes
// the first error only: "parts[2].size: expected 3 numbers". Once an error is set, later reads
// do nothing, so a parser reads every field and checks ok() once at the end. The wrapped JSON
// value must outlive the JsonFields.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// A name of an enumeration value as it appears in asset files.
template <class E>
struct JsonEnumName {
  std::string_view name;
  E value;
};

class JsonFields {
 public:
  // `path` names `object` in errors ("parts[2]"); empty for the top level of a file. Sets the
  // error at once when `object` is not a JSON object.
  JsonFields(const nlohmann::json& object, std::string path, std::string& error);

  bool ok() const { return error_.empty(); }
  // Path of the field `key` of this object: "parts[2].size", or "size" at the top level.
  std::string FieldPath(std::string_view key) const;
  // Path of element `index` of the array field `key`: "parts[2]".
  std::string ElementPath(std::string_view key, size_t index) const;

  bool Has(std::string_view key) const;
  // Sets "<field>: missing" for the first of `keys` that is absent.
  void Require(std::initializer_list<std::string_view> keys);
  // Sets "<field>: unknown field" for the first key not among `known`, which catches typos.
  void RejectUnknown(std::initializer_list<std::string_view> known);
  // Sets "<field>: <message>" unless an error is already set.
  void Fail(std::string_view key, std::string_view message);

  // Numbers. A value outside [min, max] is an error.
  void ReadFloat(std::string_view key, float& out, float min = std::numeric_limits<float>::lowest(),
                 float max = std::numeric_limits<float>::max());
  void ReadInt(std::string_view key, int& out, int min = std::numeric_limits<int>::min(),
               int max = std::numeric_limits<int>::max());
  void ReadBool(std::string_view key, bool& out);
  // A non-empty string.
  void ReadString(std::string_view key, std::string& out);
  // An array of three numbers.
  void ReadVec3(std::string_view key, glm::vec3& out);
  // A colour: [r, g, b] or [r, g, b, a] with components in 0..1 (alpha 1 when left out), or a
  // text "#rrggbb" or "#rrggbbaa".
  void ReadColor(std::string_view key, glm::vec4& out);
  // One of `names`; the error lists the accepted names.
  template <class E>
  void ReadEnum(std::string_view key, E& out, std::span<const JsonEnumName<E>> names) {
    std::string text;
    ReadEnumText(key, text, NamesText(names));
    if (text.empty()) return;
    for (const auto& n : names) {
      if (n.name == text) {
        out = n.value;
        return;
      }
    }
    Fail(key, "expected one of " + NamesText(names));
  }
  // The array at `key`, or null when absent (and, with an error set, when it is not an array).
  const nlohmann::json* Array(std::string_view key);
  // The object at `key`, or null when absent (and, with an error set, when it is no object).
  const nlohmann::json* Object(std::string_view key);

 private:
  const nlohmann::json* Field(std::string_view key) const;
  void ReadEnumText(std::string_view key, std::string& out, const std::string& expected);
  template <class E>
  static std::string NamesText(std::span<const JsonEnumName<E>> names) {
    std::string s;
    for (const auto& n : names) {
      if (!s.empty()) s += ", ";
      s.append("\"").append(n.name).append("\"");
    }
    return s;
  }

  const nlohmann::json& object_;
  std::string path_;
  std::string& error_;
};

// Parses a colour as JsonFields::ReadColor does; false (and `out` untouched) when it is none.
bool ParseJsonColor(const nlohmann::json& value, glm::vec4& out);

}  // namespace engine
