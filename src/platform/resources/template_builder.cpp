/*
 * Turns the parsed JSON of a template or main scene into a flat, depth-first node list. ReadNode
 * appends a node, or a copy of a nested template, then applies the node's own keys on top and
 * recurses into its children. References met in field values are queued with a pointer to their
 * destination, and ResolveRequests fills them in once the whole list exists. Errors go to the
 * shared reporter while reading carries on, so a returned list means nothing until the caller has
 * checked the error count.
 */
#include "platform/resources/template_builder.h"

#include "platform/log/log.h"
#include "platform/resources/component_registry.h"
#include "platform/resources/field_codec.h"
#include "platform/scene/euler.h"
#include "platform/scene/layers.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

using nlohmann::json;

// A new node key needs an entry here as well as its reader in ReadNodeKeys, or ReadNode reports it
// as unknown.
constexpr std::array<std::string_view, 11> kNodeKeys = {
    "name",  "tag",        "layer",    "active",   "position", "rotation",
    "scale", "components", "children", "template", "set"};

constexpr std::string_view kDefaultChildName = "GameObject";

bool IsNodeKey(std::string_view key) {
  return std::find(kNodeKeys.begin(), kNodeKeys.end(), key) != kNodeKeys.end();
}

std::string_view LastSegment(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The value under `key`, or null if the object has none.
const json* Find(const json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

// Use a fresh builder for each file: the root must land at index 0, and the list is moved out at
// the end. Content that is not an object still yields one named node, so there is a root even
// after the error.
std::vector<TemplateNode> TemplateBuilder::BuildFile(const json& root,
                                                     std::string_view defaultName) {
  if (root.is_object()) {
    ReadNode(root, -1, defaultName);
  } else {
    auto scope = errors_.Node("");
    ReportExpected(*this, "a node object", root);
    nodes_.emplace_back().name = defaultName;
  }
  ResolveRequests();
  return std::move(nodes_);
}

// Node 0 stands for the scene itself and the objects become its children, so paths are searched
// from the scene. `sceneRoot_` makes ResolveRequests refuse node 0 as a target.
std::vector<TemplateNode> TemplateBuilder::BuildScene(const json& objects) {
  sceneRoot_ = true;
  nodes_.emplace_back();
  {
    auto scope = errors_.Node("");
    ReadChildren(objects, 0);
  }
  ResolveRequests();
  return std::move(nodes_);
}

// The label places errors in the tree: the "name" if it is a string, else the last segment of the
// nested path, else the default. A node with only "template": "Props/Car" is labelled
// "Car(Props/Car)".
void TemplateBuilder::ReadNode(const json& node, int parent, std::string_view defaultName) {
  const json* nested = Find(node, "template");
  std::string label(defaultName);
  if (const json* name = Find(node, "name"); name && name->is_string()) {
    label = name->get<std::string>();
  } else if (nested && nested->is_string()) {
    label = LastSegment(nested->get<std::string>());
  }
  if (nested && nested->is_string()) label += "(" + nested->get<std::string>() + ")";
  auto scope = errors_.Node(label);

  for (auto& [key, value] : node.items())
    if (!IsNodeKey(key)) errors_.Error(Concat("unknown key \"", key, "\""));

  // Taken before anything is appended, so it is the index of the new node, or of the nested
  // template's root.
  int index = static_cast<int>(nodes_.size());
  bool copied = false;
  if (nested) {
    copied = AddNested(*nested, parent);
  } else {
    TemplateNode& added = nodes_.emplace_back();
    added.name = defaultName;
    added.parent = parent;
  }
  // A nested template left out has no root components for "set" to reach; its loss says why.
  bool leftOut = nested && !copied && nested->is_string() &&
                 Resources::brokenReferences() == BrokenReferences::LeaveOut;
  ReadNodeKeys(node, index, nested != nullptr, !leftOut);
}

// Appends the nested template's nodes in order, which keeps the subtree one consecutive run. False
// means that a bare node was added instead.
bool TemplateBuilder::AddNested(const json& templatePath, int parent) {
  int index = static_cast<int>(nodes_.size());
  TemplateRef nested;
  {
    auto scope = errors_.Field("template");
    if (templatePath.is_string()) {
      // Nested files are read by a builder of their own, so `nodes_` does not grow during this
      // call and `index` still holds.
      nested = Resources::LoadReferencedTemplate(templatePath.get<std::string>(), errors_);
    } else {
      ReportExpected(*this, "a template path", templatePath);
    }
  }
  if (!nested) {
    // A stand-in keeps the rest of the node checkable; the load fails unless the broken
    // template was left out, and then the stand-in is the node.
    TemplateNode& standIn = nodes_.emplace_back();
    standIn.name = kDefaultChildName;
    standIn.parent = parent;
    return false;
  }
  for (const TemplateNode& source : nested->nodes()) {
    TemplateNode& copy = nodes_.emplace_back(source);
    // Indices in the nested template count from its own root. Copied to index 5, its root gets
    // `parent`, a node whose parent was 2 gets 7, and a value with base 0 gets base 5, so its
    // references still reach the nested nodes.
    copy.parent = source.parent < 0 ? parent : source.parent + index;
    for (TemplateComponent& component : copy.components)
      for (TemplateValue& value : component.values) value.base += index;
  }
  return true;
}

// Absent keys leave the node as it is, so a nested root keeps what its template gave it. The order
// here is fixed whatever the order in the file. The node is reached by index because reading
// children grows `nodes_` and may move its elements.
void TemplateBuilder::ReadNodeKeys(const json& node, int index, bool nested, bool readSet) {
  if (const json* value = Find(node, "name")) {
    auto scope = errors_.Field("name");
    std::string name;
    if (FieldCodec<std::string>::Read(*value, name, *this)) {
      // FindNode splits paths at '/', so a name containing one could not be reached by a
      // reference.
      if (name.empty() || name.find('/') != std::string::npos) {
        errors_.Error(Concat("a name must be non-empty and without '/', got \"", name, "\""));
      } else {
        nodes_[index].name = std::move(name);
      }
    }
  }
  if (const json* value = Find(node, "tag")) {
    auto scope = errors_.Field("tag");
    FieldCodec<std::string>::Read(*value, nodes_[index].tag, *this);
  }
  if (const json* value = Find(node, "layer")) {
    // Taken before the field scope opens, so the place names the node and not its "layer" key.
    std::string place = errors_.Where();
    auto scope = errors_.Field("layer");
    TemplateNode& target = nodes_[index];
    if (value->is_string()) {
      // The name is not checked here, since it is looked up in the scene's layer table only when
      // the node is copied.
      target.layerName = value->get<std::string>();
      target.layerPlace = std::move(place);
    } else if (!value->is_number_integer()) {
      ReportExpected(*this, "a layer name or number", *value);
    } else if (int layer = 0; FieldCodec<int>::Read(*value, layer, *this)) {
      if (layer < 0 || layer >= LayerTable::kCount) {
        ReportExpected(*this, "a layer from 0 to 31", *value);
      } else {
        target.layer = layer;
        // A non-empty name wins over the index, so a name brought in by a nested root must go:
        // "layer": 8 over a nested "Player" would otherwise have no effect.
        target.layerName.clear();
      }
    }
  }
  if (const json* value = Find(node, "active")) {
    auto scope = errors_.Field("active");
    FieldCodec<bool>::Read(*value, nodes_[index].active, *this);
  }
  if (const json* value = Find(node, "position")) {
    auto scope = errors_.Field("position");
    FieldCodec<glm::vec3>::Read(*value, nodes_[index].position, *this);
  }
  if (const json* value = Find(node, "rotation")) {
    auto scope = errors_.Field("rotation");
    glm::vec3 degrees{0.0f};
    // The file gives Euler angles in degrees; on a failed read the node keeps its rotation.
    if (FieldCodec<glm::vec3>::Read(*value, degrees, *this))
      nodes_[index].rotation = EulerToQuat(degrees);
  }
  if (const json* value = Find(node, "scale")) {
    auto scope = errors_.Field("scale");
    FieldCodec<glm::vec3>::Read(*value, nodes_[index].scale, *this);
  }
  // Read before "components", so "set" reaches only components that came from the nested template,
  // not those this node adds.
  if (const json* value = Find(node, "set"); value && readSet) {
    if (nested) {
      ReadSet(*value, index);
    } else {
      auto scope = errors_.Field("set");
      errors_.Error("\"set\" belongs to a node with a \"template\"");
    }
  }
  if (const json* value = Find(node, "components")) {
    if (!value->is_array()) {
      auto scope = errors_.Field("components");
      ReportExpected(*this, "an array of components", *value);
    } else {
      // Components are appended to those of a nested root. A bad element is reported with its
      // index and the rest are still read.
      for (size_t i = 0; i < value->size(); ++i) {
        if ((*value)[i].is_object()) {
          ReadComponent((*value)[i], index);
        } else {
          auto scope = errors_.Field("components");
          auto element = errors_.Index(i);
          ReportExpected(*this, "a component object", (*value)[i]);
        }
      }
    }
  }
  // Children come last, so their nodes follow this node and any nested nodes already copied under
  // it.
  if (const json* value = Find(node, "children")) ReadChildren(*value, index);
}

// Changes the nested root's components in place: fields not listed keep the nested values. The
// first component of a type is taken, so a second one of the same type cannot be reached this way.
void TemplateBuilder::ReadSet(const json& set, int index) {
  if (!set.is_object()) {
    auto scope = errors_.Field("set");
    ReportExpected(*this, "an object of component types", set);
    return;
  }
  for (auto& [typeName, keys] : set.items()) {
    auto scope = errors_.Field(typeName);
    auto& components = nodes_[index].components;
    const std::string& wanted = typeName;  // clang 14 cannot capture a structured binding
    auto target =
        std::find_if(components.begin(), components.end(),
                     [&](const TemplateComponent& c) { return c.type->name() == wanted; });
    if (target == components.end()) {
      errors_.Error(Concat("\"set\": the nested template's root has no ", typeName));
    } else if (!keys.is_object()) {
      ReportExpected(*this, "an object of fields", keys);
    } else {
      ReadComponentKeys(keys, *target);
    }
  }
}

void TemplateBuilder::ReadComponent(const json& component, int index) {
  const json* typeName = Find(component, "type");
  if (!typeName || !typeName->is_string()) {
    auto scope = errors_.Field("components");
    errors_.Error(Concat("a component needs a \"type\" string, got ",
                         typeName ? DescribeJson(*typeName) : std::string("none")));
    return;
  }
  const ComponentType* type = ComponentRegistry::Instance().Find(typeName->get<std::string>());
  if (!type) {
    errors_.Error(Concat("unknown component type \"", typeName->get<std::string>(), "\""));
    return;
  }
  auto scope = errors_.Field(type->name());
  TemplateComponent added;
  added.type = type;
  ReadComponentKeys(component, added);
  // Moving the component is fine for queued requests, as they point into the assignment behind its
  // shared pointer, not into the component.
  nodes_[index].components.push_back(std::move(added));
}

// Serves both new components and "set" overrides. "type" and "enabled" are handled before the
// field lookup, so they never reach FindField.
void TemplateBuilder::ReadComponentKeys(const json& keys, TemplateComponent& component) {
  for (auto& [key, value] : keys.items()) {
    if (key == "type") continue;
    if (key == "enabled") {
      auto scope = errors_.Field(key);
      FieldCodec<bool>::Read(value, component.enabled, *this);
      continue;
    }
    const FieldInfo* field = component.type->FindField(key);
    if (!field) {
      errors_.Error(Concat("unknown field \"", key, "\""));
      continue;
    }
    auto scope = errors_.Field(key);
    // A read that fails partway may already have queued requests; these sizes let them be cut off
    // again.
    size_t nodeRequests = nodeRequests_.size();
    size_t componentRequests = componentRequests_.size();
    std::shared_ptr<const Assignment> assignment = field->read(value, *this);
    if (!assignment) {
      // The requests point into the dropped value.
      nodeRequests_.resize(nodeRequests);
      componentRequests_.resize(componentRequests);
      continue;
    }
    // Base 0 because the value is written in this file, whose root is node 0. If this file is
    // itself nested elsewhere, AddNested shifts the base in the copy.
    TemplateValue set{field, std::move(assignment), 0};
    // Keeps at most one value per field: an override from "set" replaces the nested value together
    // with its base.
    auto same = std::find_if(component.values.begin(), component.values.end(),
                             [&](const TemplateValue& v) { return v.field == field; });
    if (same == component.values.end()) {
      component.values.push_back(std::move(set));
    } else {
      *same = std::move(set);
    }
  }
}

// Each child's whole subtree is appended before the next child. Under node 0, a child A holding B,
// followed by C, gives indices 1, 2, 3 with parents 0, 1, 0.
void TemplateBuilder::ReadChildren(const json& children, int index) {
  if (!children.is_array()) {
    auto scope = errors_.Field("children");
    ReportExpected(*this, "an array of nodes", children);
    return;
  }
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].is_object()) {
      ReadNode(children[i], index, kDefaultChildName);
    } else {
      auto scope = errors_.Field("children");
      auto element = errors_.Index(i);
      ReportExpected(*this, "a node object", children[i]);
    }
  }
}

bool TemplateBuilder::ReadPath(const json& value, std::string& out) {
  if (!value.is_string()) return ReportExpected(*this, "a node path", value);
  out = value.get<std::string>();
  return true;
}

// The target may come later in the file, so the path is only queued, and true does not mean that
// the node exists. `out` must stay at its address until ResolveRequests. The place is stored as
// text because its scopes will be closed by then.
bool TemplateBuilder::RequestNode(const json& value, NodeIndex& out) {
  std::string path;
  if (!ReadPath(value, path)) return false;
  nodeRequests_.push_back({std::move(path), errors_.Where(), &out});
  return true;
}

// Works like RequestNode, and also keeps `match`, which decides later which component types are
// accepted.
bool TemplateBuilder::RequestComponent(const json& value, const ComponentMatch& match,
                                       ComponentIndex& out) {
  std::string path;
  if (!ReadPath(value, path)) return false;
  componentRequests_.push_back({std::move(path), errors_.Where(), match, &out});
  return true;
}

// Must run after the last node is read, while the destinations are still alive. A node reference
// that fails is set to a negative index; a component reference that fails is left untouched. Both
// are reported at the place where they were written.
void TemplateBuilder::ResolveRequests() {
  auto findTarget = [&](const std::string& path, const std::string& where) {
    int node = FindNode(path);
    if (node < 0) {
      errors_.ErrorAt(where, Concat("no node \"", path, "\""));
    } else if (node == 0 && sceneRoot_) {
      errors_.ErrorAt(where, "the scene itself is no object: name one of its objects");
      node = -1;
    }
    return node;
  };
  for (NodeRequest& request : nodeRequests_)
    request.out->node = findTarget(request.path, request.where);
  for (ComponentRequest& request : componentRequests_) {
    int node = findTarget(request.path, request.where);
    if (node < 0) continue;
    const auto& components = nodes_[node].components;
    // The first accepted component wins when a node has several.
    auto match =
        std::find_if(components.begin(), components.end(),
                     [&](const TemplateComponent& c) { return request.match.accepts(*c.type); });
    if (match == components.end()) {
      errors_.ErrorAt(request.where, Concat("no ", TypeDisplayName(*request.match.type),
                                            " on node \"", request.path, "\""));
      continue;
    }
    request.out->node = node;
    // The position within that node's own component list, not among all components of the
    // template.
    request.out->component = static_cast<int>(match - components.begin());
  }
  // The stored pointers must not outlive this pass.
  nodeRequests_.clear();
  componentRequests_.clear();
}

// Walks down from node 0, one child name per segment: "Canvas/HUD" finds Canvas under the root,
// then HUD under Canvas. An empty path is the root itself, and -1 means no such node. Among
// siblings of the same name the first in file order is taken.
int TemplateBuilder::FindNode(std::string_view path) const {
  int current = 0;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    int next = -1;
    // A node comes after its parent in the list, so the search can start just past `current`.
    for (size_t k = static_cast<size_t>(current) + 1; k < nodes_.size(); ++k) {
      if (nodes_[k].parent == current && nodes_[k].name == segment) {
        next = static_cast<int>(k);
        break;
      }
    }
    if (next < 0) return -1;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
    if (path.empty()) return -1;  // a trailing '/'
  }
  return current;
}

}  // namespace engine
