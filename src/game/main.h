// The start-up component of the main scene: loads skin and brick ownership and opens the HUD.
//
// It runs its start-up step once, when it is created. The game manager's first build must find
// ownership loaded and the HUD at the bottom of the screen stack, and the engine wakes the two in
// file order, so the game manager also runs this step (through RunStartUp) before it builds: the
// step is idempotent, whichever of the two comes first does the work.
#pragma once

#include "platform/scene/component.h"

namespace engine {
class Scene;
}  // namespace engine

namespace brick {

class Main : public engine::Component {
 public:
  void Awake() override;

  // Once per Main: Global::Instance().Init(), the saved tap-to-hold assist handed to the input,
  // then UIMgr::Instance().Push("GameUI").
  void StartUp();

  // Runs StartUp on the scene's Main, if it has one.
  static void RunStartUp(engine::Scene& scene);

 private:
  bool _started = false;
};

}  // namespace brick
