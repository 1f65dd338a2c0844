// The mesh holder of an object: which mesh its renderer draws and its convex collider uses.
#pragma once

#include "platform/render/mesh.h"
#include "platform/scene/component.h"

#include <memory>

namespace engine {

class MeshFilter : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
};

}  // namespace engine
