/*
 * Fills a component registry with the engine's types, one call for each, tying a class to the name
 * templates use for it and to the Describe function that declares its fields. EngineContext calls
 * it from its constructor, already bound to the thread because a refused registration logs. No
 * state is kept here: what is registered goes into the registry passed in, so each context fills
 * its own.
 */
#include "platform/engine_components.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/component_registry.h"
#include "platform/widgets/button.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"

namespace engine {

// The class and the Describe function on a line belong together, as AudioSource::Describe takes a
// FieldSet of AudioSource. The string is separate from the class name: renaming a class leaves
// templates alone, while changing the string cuts off templates that use the old one, and the
// compiler notices neither that nor a misspelling.
void RegisterEngineComponents(ComponentRegistry& registry) {
  // Physics.
  RegisterComponent<Rigidbody>(registry, "Rigidbody", &Rigidbody::Describe);
  RegisterComponent<BoxCollider>(registry, "BoxCollider", &BoxCollider::Describe);
  RegisterComponent<CapsuleCollider>(registry, "CapsuleCollider", &CapsuleCollider::Describe);
  RegisterComponent<MeshCollider>(registry, "MeshCollider", &MeshCollider::Describe);
  // What is drawn.
  RegisterComponent<MeshFilter>(registry, "MeshFilter", &MeshFilter::Describe);
  RegisterComponent<MeshRenderer>(registry, "MeshRenderer", &MeshRenderer::Describe);
  // No include above carries this class's name; its declaration comes in through one of the
  // others, so check this line before removing an include that seems unneeded.
  RegisterComponent<SkinnedMeshRenderer>(registry, "SkinnedMeshRenderer",
                                         &SkinnedMeshRenderer::Describe);
  RegisterComponent<Camera>(registry, "Camera", &Camera::Describe);
  RegisterComponent<Light>(registry, "Light", &Light::Describe);
  RegisterComponent<TextLabel3D>(registry, "TextLabel3D", &TextLabel3D::Describe);
  RegisterComponent<Animator>(registry, "Animator", &Animator::Describe);
  // Widgets.
  RegisterComponent<Canvas>(registry, "Canvas", &Canvas::Describe);
  RegisterComponent<EventSystem>(registry, "EventSystem", &EventSystem::Describe);
  RegisterComponent<RectTransform>(registry, "RectTransform", &RectTransform::Describe);
  RegisterComponent<Image>(registry, "Image", &Image::Describe);
  RegisterComponent<Text>(registry, "Text", &Text::Describe);
  RegisterComponent<Button>(registry, "Button", &Button::Describe);
  RegisterComponent<ScrollView>(registry, "ScrollView", &ScrollView::Describe);
  // Sound.
  RegisterComponent<AudioSource>(registry, "AudioSource", &AudioSource::Describe);
}

}  // namespace engine
