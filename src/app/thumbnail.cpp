#if BRICK_HAVE_APP

#include "app/thumbnail.h"

#include "app/frame/view_fit.h"
#include "app/frame_renderer.h"
#include "app/options.h"
#include "app/screenshot.h"
#include "app/window.h"
#include "platform/render/draw_list.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cstdio>

namespace brick::app {
namespace {

// Each picture pixel averages this many rendered pixels across and down.
constexpr int kSupersample = 4;
// Frames stepped before drawing, so animators have posed the model.
constexpr int kSettleFrames = 3;
// Share of the picture left empty around the model, on each side.
constexpr float kMargin = 0.06f;
// Where the camera looks from, relative to the model: in front (+z, where models face), a little
// to the right and above.
constexpr glm::vec3 kViewFrom{0.3f, 0.4f, 1.0f};
// The background, keyed out to transparency; lit surfaces never come out this pure magenta.
constexpr std::array<uint8_t, 3> kKey{255, 0, 255};

// A colour and depth buffer of its own, so the picture has no window multisampling (which would
// blend edges into the background) and any size.
class OffscreenTarget {
 public:
  explicit OffscreenTarget(int side) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, buffers_.data());
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, side, side);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, side, side);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~OffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(2, buffers_.data());
  }
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool ok() const { return ok_; }
  // Makes this the framebuffer that drawing and reading back use.
  void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

 private:
  GLuint framebuffer_ = 0;
  std::array<GLuint, 2> buffers_{};
  bool ok_ = false;
};

// Gives every renderer of `root` the given mesh and material (either may be empty: kept);
// false after saying which failed to load.
bool Restyle(engine::GameObject& root, const Options& options) {
  if (!options.mesh.empty()) {
    auto mesh = engine::Resources::LoadAsset<engine::Mesh>(options.mesh);
    if (!mesh) {
      std::fprintf(stderr, "brickrun thumbnail: mesh '%s' failed to load\n", options.mesh.c_str());
      return false;
    }
    std::vector<engine::MeshFilter*> filters;
    root.GetComponentsInChildren(filters, true);
    for (engine::MeshFilter* filter : filters) filter->mesh = mesh;
  }
  if (!options.material.empty()) {
    auto material = engine::Resources::LoadAsset<engine::Material>(options.material);
    if (!material) {
      std::fprintf(stderr, "brickrun thumbnail: material '%s' failed to load\n",
                   options.material.c_str());
      return false;
    }
    std::vector<engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* renderer : renderers) renderer->SetMaterial(material);
  }
  return true;
}

// A sun from the front left and above, so the faces the camera sees are lit; the background is
// the key colour.
void LightForPortrait(engine::Scene& scene) {
  scene.renderSettings().SetFogColor({kKey[0] / 255.0f, kKey[1] / 255.0f, kKey[2] / 255.0f, 1.0f});
  engine::GameObject* sun = scene.CreateObject("ThumbnailSun");
  sun->transform().SetEulerAngles({45.0f, 160.0f, 0.0f});
  sun->AddComponent<engine::Light>();
}

// An orthographic camera looking at the centre of `bounds` from kViewFrom, fitted so that the
// box's eight corners fill a square picture but for the margin.
engine::CameraView ThreeQuarterView(const Bounds& bounds, glm::ivec2 imageSize) {
  glm::vec3 center = bounds.center();
  float reach = std::max(glm::length(bounds.size()), 0.01f);
  glm::vec3 eye = center + glm::normalize(kViewFrom) * (reach * 2.0f);
  glm::mat4 view = glm::lookAtLH(eye, center, glm::vec3(0.0f, 1.0f, 0.0f));
  Bounds seen;
  for (int corner = 0; corner < 8; ++corner) {
    glm::vec3 p((corner & 1) ? bounds.max.x : bounds.min.x,
                (corner & 2) ? bounds.max.y : bounds.min.y,
                (corner & 4) ? bounds.max.z : bounds.min.z);
    seen.Add(glm::vec3(view * glm::vec4(p, 1.0f)));
  }
  glm::vec3 mid = seen.center();
  float half = std::max(seen.size().x, seen.size().y) * 0.5f / (1.0f - 2.0f * kMargin);
  engine::CameraView camera;
  camera.valid = true;
  camera.view = view;
  camera.position = eye;
  camera.projection = glm::orthoLH_NO(mid.x - half, mid.x + half, mid.y - half, mid.y + half,
                                      std::max(seen.min.z - 1.0f, 0.01f), seen.max.z + 1.0f);
  camera.screenSize = imageSize;
  return camera;
}

// Shrinks a square RGBA picture (top row first) by kSupersample on each axis. Background pixels
// turn into transparency; the colour of a pixel is that of the model's pixels it covers only,
// so edges get no background fringe.
std::vector<uint8_t> KeyAndShrink(const std::vector<uint8_t>& big, int bigSide) {
  int side = bigSide / kSupersample;
  std::vector<uint8_t> small(static_cast<size_t>(side) * side * 4, 0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      std::array<int, 3> sum{};
      int covered = 0;
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          size_t i = (static_cast<size_t>(y * kSupersample + sy) * bigSide +
                      static_cast<size_t>(x * kSupersample + sx)) *
                     4;
          if (big[i] == kKey[0] && big[i + 1] == kKey[1] && big[i + 2] == kKey[2]) continue;
          for (int c = 0; c < 3; ++c) sum[c] += big[i + c];
          ++covered;
        }
      }
      if (!covered) continue;
      size_t o = (static_cast<size_t>(y) * side + x) * 4;
      for (int c = 0; c < 3; ++c) small[o + c] = static_cast<uint8_t>(sum[c] / covered);
      small[o + 3] = static_cast<uint8_t>(covered * 255 / (kSupersample * kSupersample));
    }
  }
  return small;
}

}  // namespace

int RunThumbnail(const std::vector<std::string>& args, const Options& options) {
  if (args.size() != 2 || args[0] != "template") {
    std::fputs("brickrun thumbnail: expected 'template PATH' (see --help)\n", stderr);
    return 2;
  }
  if (options.out.empty()) {
    std::fputs("brickrun thumbnail: --out FILE.png is required\n", stderr);
    return 2;
  }
  int side = options.thumbnailSize * kSupersample;
  glm::ivec2 size(side, side);
  auto window = AppWindow::Open({.width = 64, .height = 64, .hidden = true, .vsync = false});
  if (!window) return 1;

  engine::TemplateRef source = engine::Resources::LoadTemplate(args[1]);
  if (!source) {
    std::fprintf(stderr, "brickrun thumbnail: template '%s' failed to load (errors above)\n",
                 args[1].c_str());
    return 1;
  }
  engine::Scene scene;
  engine::GameObject* model = engine::Instantiate(scene, source);
  if (!model || !Restyle(*model, options)) return 1;
  LightForPortrait(scene);
  scene.SetScreenSize(size);
  for (int i = 0; i < kSettleFrames; ++i) scene.Step(static_cast<float>(1.0 / options.fps));

  OffscreenTarget target(side);
  FrameRenderer renderer;
  if (!target.ok() || !renderer.ok()) {
    std::fputs("brickrun thumbnail: no offscreen buffer or shaders\n", stderr);
    return 1;
  }
  // A first pass collects what there is to frame; the second draws it.
  FrameOptions frame;
  frame.drawWidgets = false;
  target.Bind();
  renderer.Render(scene, size, frame);
  Bounds bounds = DrawListBounds(renderer.drawList());
  if (bounds.empty) {
    std::fprintf(stderr, "brickrun thumbnail: '%s' draws nothing\n", args[1].c_str());
    return 1;
  }
  frame.camera = ThreeQuarterView(bounds, size);
  frame.shadowFocus = Sphere{bounds.center(), std::max(glm::length(bounds.size()) * 0.5f, 0.5f)};
  target.Bind();
  renderer.Render(scene, size, frame);
  std::vector<uint8_t> picture = KeyAndShrink(ReadPixels(size), side);
  if (!WritePng(options.out, {options.thumbnailSize, options.thumbnailSize}, picture)) return 1;
  std::printf("brickrun thumbnail: %zu renderers, saved %dx%d to %s\n",
              renderer.drawList().items.size(), options.thumbnailSize, options.thumbnailSize,
              options.out.c_str());
  return 0;
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
