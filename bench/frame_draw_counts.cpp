/*
 * Derives one frame's draw, triangle and renderer counts from the sizes of its draw list and
 * instance batches, with no GL call.
 */
#include "frame_draw_counts.h"

#include "app/frame/instance_batches.h"
#include "platform/render/draw_list.h"

namespace brick::bench {

FrameDrawCounts CountFrameDraws(const engine::DrawList& list, const app::InstanceBatches& batches) {
  constexpr size_t kSky = 1;
  constexpr size_t kTrianglesPerLabel = 2;
  FrameDrawCounts counts;
  size_t opaque = batches.firstTransparent > 0 ? 1 : 0;
  // With 5 draws and firstTransparent at 5, no draw is see-through and this pass adds 0.
  size_t transparent = batches.draws.size() > batches.firstTransparent ? 1 : 0;
  size_t shadows = batches.shadowDraws.empty() ? 0 : 1;
  counts.drawCalls = opaque + transparent + shadows + kSky + list.labels.size();
  counts.drawCallsOnePerRenderer =
      list.items.size() + batches.casters.size() + kSky + list.labels.size();
  counts.triangles = batches.triangleCount() + batches.shadowTriangleCount() + kSky +
                     kTrianglesPerLabel * list.labels.size();
  counts.renderers = list.items.size();
  return counts;
}

}  // namespace brick::bench
