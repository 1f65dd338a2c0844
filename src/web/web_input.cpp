/*
 * Merges touch, mouse and Space into a single pointer. The browser callbacks unpack their events
 * and call the WebInput methods, which update the held flags and the last position; Report then
 * combines these and hands the result to the engine's input. Escape takes another path: it sets a
 * flag that waits until TakeBackRequest collects it.
 */
#include "web/web_input.h"

#include "platform/input/input.h"
#include "web/web_canvas.h"

#include <emscripten/html5.h>

#include <cstring>

namespace brick::web {
namespace {

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
  auto* input = static_cast<WebInput*>(self);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    // The event also lists fingers that did not change; passing those on would let one finger's
    // lift end another's hold.
    if (!t.isChanged) continue;
    input->Touch(type, t.identifier,
                 {static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
  }
  return EM_TRUE;  // no scroll, zoom, pull-to-refresh or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  static_cast<WebInput*>(self)->Mouse(
      type, event->button,
      {static_cast<float>(event->targetX), static_cast<float>(event->targetY)});
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
  auto* input = static_cast<WebInput*>(self);
  // Space is matched by physical key and Escape by its meaning in the layout. Auto-repeat merely
  // sets Space held again, but for Escape it is filtered, so one long press asks to go back once.
  if (std::strcmp(event->code, "Space") == 0) {
    input->SpaceKey(type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
  }
  if (std::strcmp(event->key, "Escape") == 0) {
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !event->repeat) input->EscapeKey();
    return EM_TRUE;
  }
  return EM_FALSE;  // other keys keep their meaning in the browser
}

EM_BOOL OnContextMenu(int, const EmscriptenMouseEvent*, void*) {
  return EM_TRUE;
}

}  // namespace

WebInput::WebInput(const char* target, engine::Input& input, const WebCanvas& canvas)
    : input_(input), canvas_(canvas) {
  emscripten_set_touchstart_callback(target, this, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(target, this, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(target, this, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(target, this, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(target, this, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(target, this, EM_FALSE, OnMouse);
  // A release outside the canvas still ends the hold.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
  emscripten_set_dblclick_callback(target, this, EM_FALSE, OnContextMenu);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
}

void WebInput::Touch(int type, long identifier, glm::vec2 at) {
  switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
      // While a finger owns the hold, a further touchstart must not replace touchId_, or the
      // owner's lift would go unnoticed.
      if (touchHeld_) return;
      touchHeld_ = true;
      touchId_ = identifier;
      pointer_ = at;
      break;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
      if (!touchHeld_ || identifier != touchId_) return;
      pointer_ = at;
      break;
    default:  // end or cancel
      if (!touchHeld_ || identifier != touchId_) return;
      touchHeld_ = false;
      break;
  }
  Report();
}

void WebInput::Mouse(int type, int button, glm::vec2 at) {
  // The release is heard on the window, so its coordinates are not relative to the canvas;
  // pointer_ keeps its last position.
  if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    if (button == 0) mouseHeld_ = false;
  } else {
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && button == 0) mouseHeld_ = true;
    if (!touchHeld_) pointer_ = at;
  }
  Report();
}

void WebInput::SpaceKey(bool down) {
  spaceHeld_ = down;
  Report();
}

bool WebInput::TakeBackRequest() {
  // Reading clears the flag, so several presses between two calls count as one.
  bool requested = backRequested_;
  backRequested_ = false;
  return requested;
}

void WebInput::ReleaseAll() {
  // touchId_ may stay stale: with touchHeld_ false, moves and lifts of the old finger are ignored
  // until a new touchstart.
  mouseHeld_ = spaceHeld_ = touchHeld_ = false;
  Report();
}

void WebInput::Report() const {
  glm::vec2 css = canvas_.cssSize();
  glm::ivec2 drawable = canvas_.drawableSize();
  // With a 400x300 CSS canvas and 800x600 drawable pixels the scale is 2, so (100, 50) from the
  // top left becomes (200, 500) from the bottom left. An unsized canvas uses scale 1 instead of
  // dividing by zero.
  glm::vec2 scale = css.x > 0.0f && css.y > 0.0f ? glm::vec2(drawable) / css : glm::vec2(1.0f);
  glm::vec2 at{pointer_.x * scale.x, static_cast<float>(drawable.y) - pointer_.y * scale.y};
  // Any one source keeps the pointer down: releasing the mouse while Space is held does not end
  // the press.
  input_.SetPointer(mouseHeld_ || spaceHeld_ || touchHeld_, at);
}

}  // namespace brick::web
