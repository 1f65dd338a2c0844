// Names of an enumeration's members, so that templates can write them by name.
//
// The Describe of a component with a field of that type names them, before its fields:
//   EnumNames<ImageType>::Register({{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
// A template field of that type then takes "Simple" or a number. Once names are registered, a
// number must be one of the registered values. The table lives for the whole process; naming
// the members again replaces it, so two components that share an enumeration may both name it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class E>
requires std::is_enum_v<E>
class EnumNames {
 public:
  EnumNames() = delete;

  static void Register(std::initializer_list<std::pair<std::string_view, E>> names) {
    std::vector<std::pair<std::string, E>>& table = Table();
    table.clear();
    for (auto& [name, value] : names) table.emplace_back(std::string(name), value);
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
