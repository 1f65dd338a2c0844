// The mesh holder of an object: which mesh its renderer draws and its convex collider uses.
#pragma once

#include "platform/render/mesh.h"
#include "platform/scene/component.h"

#include <memory>

namespace engine {

class MeshFilter final : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<MeshFilter>& f);

  std::shared_ptr<const Mesh> mesh;
};

}  // namespace engine
