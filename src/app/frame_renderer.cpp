/*
 * Collects the scene's draw list, batches it, then draws the world and the widgets over it between
 * the multisample target's Begin and End.
 */
#if BRICK_HAVE_GL

#include "app/frame_renderer.h"

#include "platform/scene/scene.h"

namespace brick::app {

// The text and mipmap members are declared before the renderers that receive them, so they are
// constructed first.
FrameRenderer::FrameRenderer()
    : scene_(text_), widgets_(text_, mipmaps_), multisample_(ChooseSamples()) {}

DrawStats FrameRenderer::Render(engine::Scene& scene, glm::ivec2 size,
                                const FrameOptions& options) {
  engine::CollectDrawList(scene, list_);
  if (options.camera) list_.camera = *options.camera;
  BuildInstanceBatches(list_, batches_);
  multisample_.Begin(size);
  DrawStats stats = scene_.Draw(list_, batches_, list_.camera, size, options.shadowFocus);
  if (options.drawWidgets) {
    DrawStats ui = widgets_.Draw(scene, size);
    stats.drawCalls += ui.drawCalls;
    stats.triangles += ui.triangles;
  }
  multisample_.End();
  // Both renderers share this rasterizer, so its frame ends only after the widgets are drawn.
  text_.EndFrame();
  return stats;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
