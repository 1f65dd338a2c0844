// Small vector arithmetic shared by the runner and the level: distances on the ground and a
// normalisation that never divides by zero. Single precision, one operation per step.
#pragma once

#include <glm/vec3.hpp>

namespace engine {

// Distance from `a` to `b` on the ground plane: x and z only, height ignored.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b);

// `v` scaled to unit length; zero for a vector too short to have a direction (length 1e-5 or
// less) and for one that is not a number.
glm::vec3 SafeNormalize(const glm::vec3& v);

}  // namespace engine
