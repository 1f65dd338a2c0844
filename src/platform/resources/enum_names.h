// Names of an enumeration's members, so that templates can write them by name.
//
// Register them once, from the .cpp that owns the enumeration:
//   ENGINE_REGISTER_ENUM(CharacterState, {"Run", CharacterState::Run},
//                        {"Fail", CharacterState::Fail});
// A template field of that type then takes "Run" or a number. Once names are registered, a
// number must be one of the registered values. The table lives for the whole process.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#define ENGINE_RESOURCES_CONCAT_INNER(a, b) a##b
#define ENGINE_RESOURCES_CONCAT(a, b) ENGINE_RESOURCES_CONCAT_INNER(a, b)

namespace engine {

template <class E>
requires std::is_enum_v<E>
class EnumNames {
 public:
  EnumNames() = delete;

  static bool Register(std::initializer_list<std::pair<std::string_view, E>> names) {
    for (auto& [name, value] : names) Table().emplace_back(std::string(name), value);
    return true;
  }
  // The member called `name`; null if none.
  static const E* Find(std::string_view name) {
    for (auto& entry : Table())
      if (entry.first == name) return &entry.second;
    return nullptr;
  }
  static bool Has(E value) {
    for (auto& entry : Table())
      if (entry.second == value) return true;
    return false;
  }
  static bool empty() { return Table().empty(); }
  // The names, for error messages: "Run, Fail, Victory".
  static std::string List() {
    std::string out;
    for (auto& entry : Table()) {
      if (!out.empty()) out += ", ";
      out += entry.first;
    }
    return out;
  }

 private:
  static std::vector<std::pair<std::string, E>>& Table() {
    static std::vector<std::pair<std::string, E>> table;
    return table;
  }
};

}  // namespace engine

#define ENGINE_REGISTER_ENUM(Enum, ...)                                                \
  namespace {                                                                          \
  [[maybe_unused]] const bool ENGINE_RESOURCES_CONCAT(engineEnumNames_, __COUNTER__) = \
      ::engine::EnumNames<Enum>::Register({__VA_ARGS__});                              \
  }
