// What the player sees while the local advertisement stand-in shows an advertisement: a
// full-screen panel over the game with a countdown to the reward (or to the end of a
// full-screen advertisement) and a close button that closes it early, without the reward.
//
// A phone's advertisement SDK draws its own screen; on the desktop the stand-in only keeps the
// state (engine::LocalAdSdk::overlay()), and this screen on its own canvas, above the game's,
// shows it. The panel catches every press while it is up, so no button below reacts.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace brick {

class AdOverlayScreen : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<AdOverlayScreen>& f);

  engine::Ref<engine::GameObject> panel;  // shown while an advertisement is open
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::Button> closeButton;

  void Awake() override;
  void Update() override;
};

}  // namespace brick
