/*
 * Keeps a text widget's template text aside, blanks the widget, and puts the text back for a few
 * seconds the first time the preference store reports a state other than saving.
 */
#include "ui/save_notice.h"

#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/widgets/text.h"

namespace brick {

void SaveNotice::Awake() {
  // Must run before SetShown(false), which clears this same text.
  if (engine::Text* text = gameObject().GetComponent<engine::Text>()) _notice = text->text;
  SetShown(false);
}

void SaveNotice::Update() {
  if (_shownFor < 0.0f) {
    if (engine::Prefs::Current().state() == engine::PrefSaving::Saving) return;
    // Nothing sets _shownFor below zero again, so this branch runs once.
    _shownFor = 0.0f;
    SetShown(true);
    return;
  }
  if (!showing()) return;
  _shownFor += scene().time().deltaTime();
  if (!showing()) SetShown(false);
}

void SaveNotice::SetShown(bool shown) {
  if (engine::Text* text = gameObject().GetComponent<engine::Text>()) {
    text->text = shown ? _notice : std::string();
  }
}

}  // namespace brick
