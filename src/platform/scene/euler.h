// Euler angles in the game's convention.
//
// Left-handed, y up, z forward, x right. Angles in degrees, applied z, then x, then y
// (R = Ry * Rx * Rz). A yaw of t turns the forward axis (0, 0, 1) to (sin t, 0, cos t); a
// positive pitch tips forward downwards. Reading angles back gives each axis in [0, 360).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

// Rotation of the given Euler angles, in degrees.
glm::quat EulerToQuat(const glm::vec3& degrees);
// Euler angles of a rotation, each in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);
// `degrees` wrapped into [0, 360).
float WrapAngle360(float degrees);

}  // namespace engine
