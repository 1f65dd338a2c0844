// What templates may set on the renderers, camera, light and 3D labels.
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/component_registry.h"
#include "platform/resources/enum_names.h"
#include "platform/resources/field_set.h"

namespace engine {
namespace {

void DescribeRenderer(FieldSet<MeshRenderer>& f) {
  f.Property("material", &MeshRenderer::SetMaterial);
  f.Property("castShadows", &MeshRenderer::SetCastShadows);
}

}  // namespace

ENGINE_REGISTER_ENUM(LabelAlignment, {"Left", LabelAlignment::Left},
                     {"Center", LabelAlignment::Center}, {"Right", LabelAlignment::Right});

ENGINE_REGISTER_COMPONENT(MeshFilter, "MeshFilter",
                          [](FieldSet<MeshFilter>& f) { f.Field("mesh", &MeshFilter::mesh); });
ENGINE_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer",
                          [](FieldSet<MeshRenderer>& f) { DescribeRenderer(f); });
ENGINE_REGISTER_COMPONENT(SkinnedMeshRenderer, "SkinnedMeshRenderer",
                          [](FieldSet<SkinnedMeshRenderer>& f) { f.Base(&DescribeRenderer); });
ENGINE_REGISTER_COMPONENT(Camera, "Camera", [](FieldSet<Camera>& f) {
  f.Property("fieldOfView", &Camera::SetFieldOfView);
});
ENGINE_REGISTER_COMPONENT(Light, "Light", [](FieldSet<Light>& f) {
  f.Property("color", &Light::SetColor);
  f.Property("intensity", &Light::SetIntensity);
  f.Property("castShadows", &Light::SetCastShadows);
});
ENGINE_REGISTER_COMPONENT(TextLabel3D, "TextLabel3D", [](FieldSet<TextLabel3D>& f) {
  f.Property("text", &TextLabel3D::SetText);
  f.Property("characterSize", &TextLabel3D::SetCharacterSize);
  f.Property("color", &TextLabel3D::SetColor);
  f.Property("anchor", &TextLabel3D::SetAnchor);
  f.Property("alignment", &TextLabel3D::SetAlignment);
});

}  // namespace engine
