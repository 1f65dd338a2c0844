// Meshes every build has without a file, for templates, colliders and tests.
//
//   "Builtin/Cube"      box of 1 x 1 x 1
//   "Builtin/Sphere"    sphere of diameter 1
//   "Builtin/Cylinder"  cylinder along y, diameter 1, height 1
//   "Builtin/Cone"      cone along y, base diameter 1, height 1, tip up
//   "Builtin/Capsule"   capsule along y, diameter 1, height 2
//   "Builtin/Plane"     quad of 1 x 1 in the x-z plane, facing +y
// All are white and centred on their origin. Each is built once, on first use, and shared; the
// pointers stay valid for the life of the process. Safe to call from any thread.
#pragma once

#include "platform/render/mesh.h"

#include <memory>
#include <string_view>

namespace engine {

// The built-in mesh of that name, or null when there is none.
std::shared_ptr<const Mesh> BuiltinMesh(std::string_view name);

}  // namespace engine
