// What templates may set on the renderers, camera, light and 3D labels.
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/enum_names.h"
#include "platform/resources/field_set.h"
#include "platform/scene/text_anchor.h"

namespace engine {
namespace {

// Shared by both mesh renderer types, so an entry added here is meant for each of them. Both
// entries name setters, so a template value goes through the same code as a call from the game.
void DescribeRenderer(FieldSet<MeshRenderer>& f) {
  f.Property("material", &MeshRenderer::SetMaterial);
  f.Property("castShadows", &MeshRenderer::SetCastShadows);
}

}  // namespace

void MeshFilter::Describe(FieldSet<MeshFilter>& f) {
  // Bound to the data member itself, with no setter in between.
  f.Field("mesh", &MeshFilter::mesh);
}

void MeshRenderer::Describe(FieldSet<MeshRenderer>& f) {
  DescribeRenderer(f);
}

void SkinnedMeshRenderer::Describe(FieldSet<SkinnedMeshRenderer>& f) {
  // DescribeRenderer takes a FieldSet<MeshRenderer>, which f is not, so it is handed to Base
  // instead of being called directly.
  f.Base(&DescribeRenderer);
}

void Camera::Describe(FieldSet<Camera>& f) {
  f.Property("fieldOfView", &Camera::SetFieldOfView);
}

void Light::Describe(FieldSet<Light>& f) {
  f.Property("color", &Light::SetColor);
  f.Property("intensity", &Light::SetIntensity);
  f.Property("castShadows", &Light::SetCastShadows);
}

void TextLabel3D::Describe(FieldSet<TextLabel3D>& f) {
  // Enumeration names go in before the fields that use them. Register replaces the whole table, so
  // running Describe again leaves the same three alignments, not six.
  RegisterTextAnchorNames();
  EnumNames<LabelAlignment>::Register({{"Left", LabelAlignment::Left},
                                       {"Center", LabelAlignment::Center},
                                       {"Right", LabelAlignment::Right}});
  f.Property("text", &TextLabel3D::SetText);
  // The setter refuses a size that is not finite and above 0, so a bad template value leaves the
  // size as it was.
  f.Property("characterSize", &TextLabel3D::SetCharacterSize);
  f.Property("color", &TextLabel3D::SetColor);
  f.Property("anchor", &TextLabel3D::SetAnchor);
  f.Property("alignment", &TextLabel3D::SetAlignment);
}

}  // namespace engine
