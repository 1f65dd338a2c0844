/*
 * Builds a live copy of a template in two passes inside one scene batch. The first pass creates
 * the objects and their components, the second writes the prepared field values into them. Both
 * passes share two arrays indexed as the template is, which is how a value finds the object or
 * component it refers to.
 */
#include "platform/resources/instantiate.h"

#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <vector>

namespace engine {
namespace {

void PlaceObject(GameObject& object, const TemplateNode& node) {
  object.SetTag(node.tag);
  int layer = node.layer;
  // A name wins over the number, and is looked up for each copy because the layer table belongs to
  // the scene.
  if (!node.layerName.empty()) {
    layer = object.scene().layers().IndexOf(node.layerName);
    if (layer < 0) {
      log::Error(node.layerPlace, ": unknown layer \"", node.layerName, "\"");
      layer = 0;
    }
  }
  object.SetLayer(layer);
  object.SetActive(node.active);
  Transform& transform = object.transform();
  transform.SetLocalPosition(node.position);
  transform.SetLocalRotation(node.rotation);
  transform.SetLocalScale(node.scale);
}

// Copies nodes [first, end) of `source`; nodes whose parent is not copied go under `parent`.
// Returns the copy of node `first`.
GameObject* CopyNodes(Scene& scene, const Template& source, size_t first, GameObject* parent) {
  const std::vector<TemplateNode>& nodes = source.nodes();
  // Sized for the whole template even when `first` is 1, so template indices work unshifted;
  // skipped nodes stay null.
  std::vector<GameObject*> objects(nodes.size(), nullptr);
  std::vector<Component*> components(source.componentCount(), nullptr);

  scene.BeginInstantiate();
  // If the root has two components and `first` is 1, filling starts at slot 2.
  size_t componentIndex = source.firstComponents()[first];
  for (size_t i = first; i < nodes.size(); ++i) {
    const TemplateNode& node = nodes[i];
    // A parent has to come before its children in the list, or its slot here would still be null.
    GameObject* above = node.parent >= static_cast<int>(first) ? objects[node.parent] : parent;
    GameObject* object = scene.CreateObject(node.name, above);
    PlaceObject(*object, node);
    objects[i] = object;
    for (const TemplateComponent& component : node.components) {
      std::shared_ptr<Component> made = component.type->Create();
      if (!component.enabled) made->SetEnabled(false);
      components[componentIndex++] = object->AddComponent(std::move(made));
    }
  }
  // A separate pass, because a field of node 0 may refer to node 5, which has to exist by now.
  for (size_t i = first; i < nodes.size(); ++i) {
    const std::vector<TemplateComponent>& list = nodes[i].components;
    for (size_t c = 0; c < list.size(); ++c) {
      Component& target = *components[source.firstComponents()[i] + c];
      for (const TemplateValue& value : list[c].values) {
        // References count from the root of their own file: with base 4, node 2 is objects[6].
        InstanceView view(objects, components, source.firstComponents(), value.base);
        value.assignment->Apply(target, view);
      }
    }
  }
  scene.EndInstantiate();
  return objects[first];
}

}  // namespace

GameObject* Instantiate(Scene& scene, const Template& source, GameObject* parent) {
  return CopyNodes(scene, source, 0, parent);
}

GameObject* Instantiate(Scene& scene, const TemplateRef& source, GameObject* parent) {
  if (!source) {
    log::Error("Instantiate: no template (it failed to load)");
    return nullptr;
  }
  return Instantiate(scene, *source, parent);
}

void InstantiateChildren(Scene& scene, const Template& source, GameObject* parent) {
  // A template with only a root has no node 1 to start from.
  if (source.nodes().size() > 1) CopyNodes(scene, source, 1, parent);
}

}  // namespace engine
