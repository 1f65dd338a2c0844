// The HUD's one-time notice that this session's progress will not be kept.
//
// It sits on a text widget of the HUD ("UI/GameUI", child "SaveNotice"), whose text in the
// template is the notice. The widget shows nothing until the preference store first stops keeping
// saves (a read-only data folder, a fallback in memory, a full disk mid-run); then it shows the
// notice for kShowSeconds, once per session however often saves fail. Why the saves fail is in
// the log, said once by the store. It never changes saved state.
#pragma once

#include "platform/scene/component.h"

#include <string>

namespace brick {

class SaveNotice : public engine::Component {
 public:
  // How long the notice stays on screen, in seconds.
  static constexpr float kShowSeconds = 6.0f;

  // Takes the notice from the widget and leaves it empty.
  void Awake() override;
  // Shows the notice when saves first stop reaching the disk, and hides it after kShowSeconds.
  void Update() override;

  // Whether the notice is on screen now.
  bool showing() const { return _shownFor >= 0.0f && _shownFor < kShowSeconds; }

 private:
  void SetShown(bool shown);

  std::string _notice;
  float _shownFor = -1.0f;  // seconds since shown; negative until then
};

}  // namespace brick
