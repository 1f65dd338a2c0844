// The game's component types, and the one call that registers every component type templates
// may name: the engine's and the game's.
//
// The session runs RegisterAllComponents when it starts; tests, tools and benchmarks that build
// templates without a session run it themselves. Running it again changes nothing. This is the
// one place that knows every folder of the game (see docs/engine.md): a new component is one
// line in its list.
#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace brick {

void RegisterGameComponents(engine::ComponentRegistry& registry);
// The engine's components, then the game's.
void RegisterAllComponents(engine::ComponentRegistry& registry);

}  // namespace brick
