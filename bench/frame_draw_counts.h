// What the GL renderer would issue for one frame, counted from the GL-free frame building: one
// draw for each mesh pass that has something to draw (opaque, see-through, shadow casters), the
// sky and one quad per 3D label. The widgets (one draw) are not in the scene's count.
#pragma once

#include <cstddef>

namespace engine {
class DrawList;
}

namespace brick::app {
class InstanceBatches;
}

namespace brick::bench {

struct FrameDrawCounts {
  size_t drawCalls = 0;
  size_t drawCallsOnePerRenderer = 0;  // what one draw per renderer (no batching) would need
  size_t triangles = 0;
  size_t renderers = 0;
};

// Counts the draws of `batches`, built from `list` by BuildInstanceBatches.
FrameDrawCounts CountFrameDraws(const engine::DrawList& list, const app::InstanceBatches& batches);

}  // namespace brick::bench
