// An object template: a tree of nodes with their placement and components, read from a
// template file once and copied into a scene by Instantiate (instantiate.h).
//
// The tree is kept flat, depth first with the root at index 0, so that every subtree is a run
// of consecutive nodes. Nested templates are already expanded in it, and every field value is
// already parsed: references are indices into this list. A Template never changes once made;
// it is shared (TemplateRef) by the resource cache and by the fields that name it.
// The file format is described in docs/templates.md.
#pragma once

#include "platform/resources/component_type.h"
#include "platform/resources/resources.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// One field value that a template sets on a component.
struct TemplateValue {
  const FieldInfo* field = nullptr;
  std::shared_ptr<const Assignment> assignment;
  // Index of the root of the file the value was written in: its references count from there.
  int base = 0;
};

struct TemplateComponent {
  const ComponentType* type = nullptr;
  bool enabled = true;
  std::vector<TemplateValue> values;  // at most one per field
};

struct TemplateNode {
  std::string name;
  std::string tag = "Untagged";
  // The physics layer: `layerName`, looked up in the scene's layer table when the node is
  // copied, or, when that is empty, the index `layer`.
  std::string layerName;
  int layer = 0;
  // Where the layer was set ("Level/3.json: /Runner"), for an unknown layer name.
  std::string layerPlace;
  bool active = true;
  // Local placement, relative to the parent.
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  int parent = -1;  // index of the parent node; -1 for the root
  std::vector<TemplateComponent> components;
};

class Template {
 public:
  // `nodes`: depth first, root first, each node after its parent.
  Template(std::string path, std::vector<TemplateNode> nodes);

  // The resource path it was loaded from ("Level/3").
  const std::string& path() const { return path_; }
  const std::vector<TemplateNode>& nodes() const { return nodes_; }
  const TemplateNode& root() const { return nodes_.front(); }

  // Position of each node's first component among all components in node order.
  std::span<const int> firstComponents() const { return firstComponent_; }
  size_t componentCount() const { return componentCount_; }

 private:
  std::string path_;
  std::vector<TemplateNode> nodes_;
  std::vector<int> firstComponent_;
  size_t componentCount_ = 0;
};

}  // namespace engine
