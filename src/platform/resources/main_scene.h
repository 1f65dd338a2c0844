// The main scene file: the scene the game starts with.
//
//   {
//     "layers": {"8": "Player", "9": "DiscardBrick"},         // names of layers 0 to 31
//     "layerCollisions": [["Player", "DiscardBrick", false]],  // [layer, layer, collides]
//     "tags": ["Player", "Road", ...],                         // the tags templates use
//     "objects": [ node, node, ... ]                            // template nodes
//     (docs/templates.md)
//   }
//
// Every key is optional. Layer names are added to the scene's layer table (layers the file
// does not name keep theirs); each collision entry then sets one pair of the matrix, which
// starts with every pair colliding, so the file lists the pairs that do not collide (by name
// or number). Tags are free strings: the list is there for designers and is only checked to be
// strings. The objects become roots of the scene, in one instantiation batch; their references
// are paths from the scene ("GameMgr", "Canvas/HUD").
//
// The whole file is checked first, including the layer names its objects use: on any error
// nothing is applied.
#pragma once

#include "platform/resources/error_reporter.h"

#include <string_view>

namespace engine {

class Scene;

// Loads resource `path` (default "main.scene", the file main.scene.json) into `scene`; false
// after reporting every error.
bool LoadMainScene(Scene& scene, std::string_view path = "main.scene");
bool LoadMainScene(Scene& scene, std::string_view path, ErrorReporter& errors);

}  // namespace engine
