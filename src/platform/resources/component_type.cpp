/*
 * Finds a field by exact name, scanning in declaration order; null if absent.
 */
#include "platform/resources/component_type.h"

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  for (const FieldInfo& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

}  // namespace engine
