/*
 * Scrolls content by moving its rect behind a window, which is the viewport if set and otherwise
 * the view's own rect. Bounds measures both in the window's local space. Drags, wheel steps,
 * glides and ShowRect pass the step they want through AllowedMove, which trims it at the ends, and
 * then to MoveContent. Drag also tracks a velocity, which LateUpdate spends as a glide once the
 * drag is over. Drag does nothing unless BeginDrag succeeded first.
 */
#include "platform/widgets/scroll_view.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Below this an axis has nothing to scroll (float noise in equal sizes).
constexpr float kMinRange = 0.01f;
// A glide slower than this, per axis, stops.
constexpr float kRestSpeed = 1.0f;
// How fast the tracked drag speed follows the latest frame's speed, per second.
constexpr float kVelocitySmoothing = 10.0f;

}  // namespace

void ScrollView::Awake() {
  // viewRect falls back to this object's own rect, so one has to exist when no viewport is set.
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform* ScrollView::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

// Content scaled or rotated against the window is measured as the box around its four corners. If
// content or window is missing, returns false and leaves both outputs untouched.
bool ScrollView::Bounds(Rect& contentRect, Rect& windowRect) const {
  RectTransform* c = content.get();
  RectTransform* w = viewRect();
  if (!c || !w) return false;
  windowRect = w->rect();
  std::array<glm::vec3, 4> corners = c->GetWorldCorners();
  glm::mat4 toWindow = w->transform().worldToLocalMatrix();
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(std::numeric_limits<float>::lowest());
  for (const glm::vec3& corner : corners) {
    glm::vec2 p(toWindow * glm::vec4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  contentRect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

glm::vec2 ScrollView::normalizedPosition() const {
  Rect c, w;
  if (!Bounds(c, w)) return glm::vec2(0.0f);
  glm::vec2 position(0.0f);
  glm::vec2 range = c.size() - w.size();
  for (int axis = 0; axis < 2; ++axis) {
    // 0 means the low edges meet, 1 the high edges. A window from -100 to 100 and content from
    // -250 to 250 have range 300 and give 150 / 300 = 0.5. An axis without range reports 0.
    if (range[axis] > kMinRange) position[axis] = (w.min()[axis] - c.min()[axis]) / range[axis];
  }
  return position;
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
  Rect c, w;
  if (!Bounds(c, w)) {
    log::Error("ScrollView ", gameObject().name(), ": no content to scroll");
    return;
  }
  glm::vec2 move(0.0f);
  glm::vec2 range = c.size() - w.size();
  for (int axis = 0; axis < 2; ++axis) {
    // An axis with nothing to scroll ignores its value, even 0 / 0 from a centring on it.
    if (range[axis] <= kMinRange) continue;
    if (!std::isfinite(position[axis])) {
      log::Error("ScrollView ", gameObject().name(), ": normalised position is not finite");
      continue;
    }
    float share = std::clamp(position[axis], 0.0f, 1.0f);
    // The inverse of normalizedPosition: share 0.5 with range 300 and window edge -100 puts the
    // content's low edge at -250.
    float targetMin = w.min()[axis] - share * range[axis];
    move[axis] = targetMin - c.min()[axis];
  }
  // A glide still running would carry the content away from the position just set.
  StopMovement();
  MoveContent(move);
}

void ScrollView::BeginDrag(glm::vec2 screenPoint) {
  Rect c, w;
  if (!Bounds(c, w)) {
    log::Error("ScrollView ", gameObject().name(), ": no content to drag");
    return;
  }
  dragging_ = true;
  StopMovement();
  dragPointerStart_ = WindowPoint(screenPoint);
  dragContentStart_ = c.min();
}

void ScrollView::Drag(glm::vec2 screenPoint) {
  Rect c, w;
  if (!dragging_ || !Bounds(c, w)) return;
  glm::vec2 pointerMove = WindowPoint(screenPoint) - dragPointerStart_;
  if (!horizontal) pointerMove.x = 0.0f;
  if (!vertical) pointerMove.y = 0.0f;
  // The target comes from the whole pointer travel since BeginDrag, not from the last frame, so
  // trimmed steps do not add up to an offset. Content that started at -100, now at -80, with the
  // pointer 30 along, wants a step of 10.
  glm::vec2 move = AllowedMove(dragContentStart_ + pointerMove - c.min(), c, w);
  MoveContent(move);
  float dt = scene().time().deltaTime();
  if (dt > 0.0f) {
    float follow = std::min(dt * kVelocitySmoothing, 1.0f);
    // Uses the trimmed move, so pushing against an end lets the speed fade. With dt 0.02 a step of
    // 10 is speed 500, and following it by 0.2 takes the velocity from 0 to 100.
    velocity_ = glm::mix(velocity_, move / dt, follow);
  }
}

void ScrollView::EndDrag() {
  dragging_ = false;
  // With inertia the velocity is kept, and LateUpdate glides on from it.
  if (!inertia) StopMovement();
}

void ScrollView::ScrollByWheel() {
  const Input& input = scene().input();
  const float notches = input.wheel();
  RectTransform* w = viewRect();
  if (notches == 0.0f || dragging_ || !w || !w->ContainsScreenPoint(input.position())) return;
  Rect c, win;
  if (!Bounds(c, win)) return;
  // When both axes are enabled, the wheel moves only the vertical one.
  glm::vec2 move(0.0f);
  if (vertical)
    move.y = -notches * kWheelStep;
  else if (horizontal)
    move.x = notches * kWheelStep;
  StopMovement();
  MoveContent(AllowedMove(move, c, win));
}

void ScrollView::LateUpdate() {
  ScrollByWheel();
  float dt = scene().time().deltaTime();
  if (dragging_ || dt <= 0.0f || velocity_ == glm::vec2(0.0f)) return;
  Rect c, w;
  if (!Bounds(c, w)) {
    StopMovement();
    return;
  }
  // Raising the rate to dt makes the slowdown independent of frame length: rate 0.25 leaves half
  // the speed after 0.5 s, in one step or many.
  velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
  // Decay by a factor only approaches zero, while the test above needs an exact zero to end the
  // glide.
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(velocity_[axis]) < kRestSpeed) velocity_[axis] = 0.0f;
  }
  glm::bvec2 blocked;
  glm::vec2 move = AllowedMove(velocity_ * dt, c, w, &blocked);
  // A glide that meets an end stops on that axis.
  for (int axis = 0; axis < 2; ++axis) {
    if (blocked[axis]) velocity_[axis] = 0.0f;
  }
  MoveContent(move);
}

glm::vec2 ScrollView::AllowedMove(glm::vec2 move, const Rect& contentRect, const Rect& windowRect,
                                  glm::bvec2* blocked) const {
  glm::vec2 allowed(0.0f);
  glm::bvec2 cut(false);
  for (int axis = 0; axis < 2; ++axis) {
    float range = contentRect.size()[axis] - windowRect.size()[axis];
    // Content that fits the window on this axis stays put, and any step asked of it counts as
    // blocked.
    if (range <= kMinRange) {
      cut[axis] = move[axis] != 0.0f;
      continue;
    }
    // The content's low edge stays between the window's low edge and a full range below it.
    float lowest = windowRect.min()[axis] - range;
    float highest = windowRect.min()[axis];
    float wanted = contentRect.min()[axis] + move[axis];
    // With the window's low edge at 0 and range 300, content at -280 asked to move -50 wants -330,
    // is held at -300 and moves -20. Content already past an end is brought back, even by a zero
    // step.
    float target = std::clamp(wanted, lowest, highest);
    cut[axis] = target != wanted;
    allowed[axis] = target - contentRect.min()[axis];
  }
  if (blocked) *blocked = cut;
  return allowed;
}

void ScrollView::ShowRect(const Rect& screenRect) {
  Rect c, w;
  if (!Bounds(c, w)) return;
  glm::vec2 a = WindowPoint(screenRect.min());
  glm::vec2 b = WindowPoint(screenRect.min() + glm::vec2(screenRect.width, screenRect.height));
  // A window turned against the screen can swap low and high, so the corners are sorted again.
  glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  glm::vec2 move(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    float windowLo = w.min()[axis];
    float windowHi = windowLo + (axis == 0 ? w.width : w.height);
    // The low edge is tested first, so a rect sticking out on both sides is lined up by it. In a
    // window from 0 to 200, a rect from 180 to 240 moves by -40.
    if (lo[axis] < windowLo) {
      move[axis] = windowLo - lo[axis];
    } else if (hi[axis] > windowHi) {
      move[axis] = windowHi - hi[axis];
    }
  }
  StopMovement();
  MoveContent(AllowedMove(move, c, w));
}

void ScrollView::MoveContent(glm::vec2 move) {
  RectTransform* c = content.get();
  RectTransform* w = viewRect();
  if (!c || !w || move == glm::vec2(0.0f)) return;
  // The fourth component is 0 because this is a step, not a point: rotation and scale apply,
  // translation does not.
  glm::vec4 worldMove = w->transform().localToWorldMatrix() * glm::vec4(move, 0.0f, 0.0f);
  glm::vec4 parentMove = worldMove;
  if (Transform* parent = c->transform().parent())
    parentMove = parent->worldToLocalMatrix() * worldMove;
  // Adding to anchoredPosition() keeps a move made through the Transform since the last layout.
  c->SetAnchoredPosition(c->anchoredPosition() + glm::vec2(parentMove));
}

// Needs a window rect; callers reach it only after Bounds has succeeded.
glm::vec2 ScrollView::WindowPoint(glm::vec2 screenPoint) const {
  RectTransform* w = viewRect();
  return glm::vec2(w->transform().InverseTransformPoint(glm::vec3(screenPoint, 0.0f)));
}

}  // namespace engine
