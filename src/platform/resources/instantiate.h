// Copying templates into a scene.
//
// Instantiate makes one new object per template node, with the node's name, tag, layer,
// active flag and LOCAL placement (so a copy under `parent` sits where the template puts it
// relative to that parent, not at the template's world placement), adds the components with
// their default values, then sets the fields the template names. References in fields point
// at this copy's own objects and components. All of it happens inside one instantiation batch
// of the scene: Awake() of every new component runs once the whole tree exists and every field
// is set; Start() runs at the start of the next frame.
//
// Copying parses nothing and looks nothing up by path: the template is already resolved.
// A layer given by name is looked up in the scene's layer table; an unknown name is logged and
// the object stays on layer 0.
#pragma once

#include "platform/resources/template.h"

namespace engine {

class GameObject;
class Scene;

// A new copy of `source` under `parent` (null: a root of the scene); returns its root, valid
// during the current call (keep it as a Ref<GameObject>).
GameObject* Instantiate(Scene& scene, const Template& source, GameObject* parent = nullptr);
// The same; logs an error and returns null if `source` is null (a template that failed to load).
GameObject* Instantiate(Scene& scene, const TemplateRef& source, GameObject* parent = nullptr);

// Copies the children of the root of `source`, without the root itself, under `parent` (null:
// as roots of the scene), in one batch. For scene files, whose root only groups the objects.
void InstantiateChildren(Scene& scene, const Template& source, GameObject* parent = nullptr);

}  // namespace engine
