/*
 * Two float helpers on 3D vectors, a ground distance and a guarded normalisation.
 */
#include "platform/scene/vector_math.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  float dx = a.x - b.x;
  float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
  float length = glm::length(v);
  // Negated so that a NaN length, which fails every ordered comparison, also returns zero.
  if (!(length > 1e-5f)) return glm::vec3(0.0f);
  return v / length;
}

}  // namespace engine
