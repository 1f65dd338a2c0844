// Draws one whole frame of a scene: the 3D world as its main camera (or a given camera) sees
// it, then every canvas on top. The one entry point the game window, screenshots and previews
// share.
#pragma once

#if BRICK_HAVE_GL

#include "app/frame/instance_batches.h"
#include "app/mipmap_builder.h"
#include "app/multisample_target.h"
#include "app/scene_renderer.h"
#include "app/text_rasterizer.h"
#include "app/widget_renderer.h"
#include "platform/render/draw_list.h"

#include <glm/vec2.hpp>

#include <optional>

namespace engine {
class Scene;
struct CameraView;
}  // namespace engine

namespace brick::app {

struct FrameOptions {
  // Replaces the scene's main camera (a top-down preview).
  std::optional<engine::CameraView> camera;
  std::optional<Sphere> shadowFocus;
  bool drawWidgets = true;
};

class FrameRenderer {
 public:
  FrameRenderer();
  bool ok() const { return scene_.ok(); }

  // Draws `scene` into the bound framebuffer of `size` pixels (through a multisampled one of
  // its own when the driver is worth it; see multisample_target.h). Reads the scene only.
  DrawStats Render(engine::Scene& scene, glm::ivec2 size, const FrameOptions& options = {});

  // The draw list of the last frame (valid until the scene steps again).
  const engine::DrawList& drawList() const { return list_; }

 private:
  MipmapBuilder mipmaps_;
  TextRasterizer text_;
  SceneRenderer scene_;
  WidgetRenderer widgets_;
  engine::DrawList list_;
  InstanceBatches batches_;
  MultisampleTarget multisample_;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_GL
