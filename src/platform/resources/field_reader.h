// The two sides a field codec sees: FieldReader while a template file is read (once per
// load), InstanceView while a copy of the template is made (once per Instantiate).
//
// Node and component references are written as paths relative to the root of the file they
// appear in ("" is that root, "Path/P0" a descendant). The reader resolves them once the
// whole file is read, into indices of the template's nodes; each instantiation turns the
// indices into its own objects and components.
#pragma once

#include "platform/resources/error_reporter.h"

#include <nlohmann/json.hpp>

#include <span>
#include <typeinfo>

namespace engine {

class Component;
class ComponentType;
class GameObject;

// A node of the template, relative to the root of the file the reference was written in;
// -1 for an empty reference.
struct NodeIndex {
  int node = -1;
};

// The component at `component` in the list of node `node` (relative as for NodeIndex).
struct ComponentIndex {
  int node = -1;
  int component = -1;
};

// Which components a component reference accepts: those whose type is, or derives from,
// `type`.
struct ComponentMatch {
  bool (*accepts)(const ComponentType& candidate);
  const std::type_info* type;
};

// Reading side, offered by the template loader to the codecs.
class FieldReader {
 public:
  // Where errors go; its place is the field being read.
  virtual ErrorReporter& errors() = 0;
  // `value` must be a node path string; `out` is filled once the whole file has been read,
  // or an error is reported then. Returns false (after reporting) if `value` is no string.
  virtual bool RequestNode(const nlohmann::json& value, NodeIndex& out) = 0;
  // The same for the first component on the node at that path that `match` accepts.
  virtual bool RequestComponent(const nlohmann::json& value, const ComponentMatch& match,
                                ComponentIndex& out) = 0;

 protected:
  ~FieldReader() = default;
};

// Writing side: the objects and components of one new copy of a template, in template order.
// Valid during the instantiation only.
class InstanceView {
 public:
  InstanceView(std::span<GameObject* const> objects, std::span<Component* const> components,
               std::span<const int> firstComponent, int base)
      : objects_(objects), components_(components), firstComponent_(firstComponent), base_(base) {}

  // The copy of `index`; null for an empty reference.
  GameObject* object(NodeIndex index) const {
    return index.node < 0 ? nullptr : objects_[base_ + index.node];
  }
  Component* component(ComponentIndex index) const {
    if (index.node < 0) return nullptr;
    return components_[firstComponent_[base_ + index.node] + index.component];
  }

 private:
  std::span<GameObject* const> objects_;
  std::span<Component* const> components_;
  std::span<const int> firstComponent_;
  int base_;  // template index of the root of the file the values were written in
};

}  // namespace engine
