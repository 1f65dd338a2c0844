// The engine's own component types: colliders and bodies, renderers and lights, the camera,
// 3D labels, widgets, the animator and the audio source.
//
// RegisterEngineComponents adds them to a registry so that templates can name them. It is the
// one list of them: a new engine component is one line there. Running it again on the same
// registry changes nothing.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
