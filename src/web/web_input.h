// The page's pointer: a touch anywhere on the canvas holds it, as do the left mouse button and
// Space. The first finger down owns the hold: a second finger neither presses nor releases it,
// and the hold ends only when that first finger lifts (or the browser cancels it). Every event
// on the canvas is taken (no scroll, zoom, long-press menu or selection while playing).
// Positions are in drawable pixels with the origin at the bottom left, y up (the scene's
// screen space). Esc leaves the top screen, as on the desktop.
#pragma once

#include <glm/vec2.hpp>

namespace engine {
class Input;
}

namespace brick::web {

class WebCanvas;

class WebInput {
 public:
  // Listens on the canvas `target` ("#canvas") and the window's keys, and hands each change of
  // the pointer to `input` as it comes, so a tap shorter than a frame still presses (the game
  // samples a press since the last frame). Both must outlive this.
  WebInput(const char* target, engine::Input& input, const WebCanvas& canvas);
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // Esc was pressed since the last call.
  bool TakeBackRequest();
  // Lets go of everything: the page was hidden, and a release may never come.
  void ReleaseAll();

  // The handlers of the browser's events (called from the page's event loop).
  void Touch(int type, long identifier, glm::vec2 at);
  void Mouse(int type, int button, glm::vec2 at);
  void SpaceKey(bool down);
  void EscapeKey() { backRequested_ = true; }

 private:
  void Report() const;

  engine::Input& input_;
  const WebCanvas& canvas_;
  bool mouseHeld_ = false;
  bool spaceHeld_ = false;
  bool touchHeld_ = false;
  bool backRequested_ = false;
  long touchId_ = 0;
  glm::vec2 pointer_{0.0f};  // CSS pixels from the canvas's top left
};

}  // namespace brick::web
