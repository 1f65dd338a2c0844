#include "platform/scene/euler.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

glm::quat EulerToQuat(const glm::vec3& degrees) {
  glm::quat qx = glm::angleAxis(degrees.x * kDegToRad, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(degrees.y * kDegToRad, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(degrees.z * kDegToRad, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

float WrapAngle360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a = 0.0f;  // -tiny + 360 rounds to 360
  return a;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  // R = Ry Rx Rz gives, with m(row, col):
  //   m(1,2) = -sin x, m(0,2) = sin y cos x, m(2,2) = cos y cos x,
  //   m(1,0) = cos x sin z, m(1,1) = cos x cos z.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x, y, z;
  if (std::fabs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
    x = sx > 0 ? 1.5707963267948966f : -1.5707963267948966f;
    z = 0.0f;
    y = sx > 0 ? std::atan2(at(0, 1), at(0, 0)) : std::atan2(-at(0, 1), at(0, 0));
  }
  return {WrapAngle360(x * kRadToDeg), WrapAngle360(y * kRadToDeg), WrapAngle360(z * kRadToDeg)};
}

}  // namespace engine
