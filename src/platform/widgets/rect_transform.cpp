/*
 * Turns anchors, pivot and size delta into a size and a local position, and answers where the
 * resulting rect lies in local and world space. Changes to anchors, pivot or size run a layout
 * from this object down its tree, and at each rect AdoptTransformMove comes before Place. Place
 * records what it wrote, and anchoredPosition() compares the Transform with that record to notice
 * moves made elsewhere.
 */
#include "platform/widgets/rect_transform.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Rect Rect::Intersect(const Rect& other) const {
  glm::vec2 lo = glm::max(min(), other.min());
  glm::vec2 hi = glm::min(max(), other.max());
  // Rects that do not meet give a negative extent here, which becomes 0.
  glm::vec2 extent = glm::max(hi - lo, glm::vec2(0.0f));
  return {lo.x, lo.y, extent.x, extent.y};
}

void RectTransform::Awake() {
  awake_ = true;
  ForceLayout();
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
  SetAnchors(anchor, anchorMax_);
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
  SetAnchors(anchorMin_, anchor);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  // Both values are checked before either is stored, so a refused call changes nothing.
  if (RejectNonFinite("anchors", min) || RejectNonFinite("anchors", max)) return;
  anchorMin_ = min;
  anchorMax_ = max;
  ForceLayout();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
  if (RejectNonFinite("pivot", pivot)) return;
  pivot_ = pivot;
  ForceLayout();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
  if (RejectNonFinite("size delta", sizeDelta)) return;
  sizeDelta_ = sizeDelta;
  ForceLayout();
}

glm::vec2 RectTransform::anchoredPosition() const {
  if (laidOut_) {
    glm::vec2 local(transform().localPosition());
    // Layout stored this exact value, so any difference is an outside move. It is measured from
    // the reference of that layout: reference 50 and offset 10 wrote 60, so a Transform now at 75
    // reads as offset 25, even if the anchors have changed since.
    if (local != writtenPosition_) return local - writtenReference_;
  }
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  if (RejectNonFinite("anchored position", position)) return;
  // Place runs here without AdoptTransformMove, so the new value replaces any pending move made
  // through the Transform.
  anchoredPosition_ = position;
  // The size is unchanged, so the rects below keep their layout; only this object moves.
  if (awake_) Place();
}

void RectTransform::SetSize(glm::vec2 size) {
  if (RejectNonFinite("size", size)) return;
  if (!awake_) {
    log::Error("RectTransform: SetSize before Awake; set the size delta instead");
    return;
  }
  // Solves the size formula in Place for the delta: anchors 0 and 1 in a parent 300 wide, with 260
  // wanted, give -40.
  SetSizeDelta(size - (anchorMax_ - anchorMin_) * ParentRect().size());
}

Rect RectTransform::rect() const {
  glm::vec2 origin = -pivot_ * size_;
  return {origin.x, origin.y, size_.x, size_.y};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  glm::mat4 toWorld = transform().localToWorldMatrix();
  auto world = [&](float x, float y) { return glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
  glm::vec2 lo = r.min();
  glm::vec2 hi = r.max();
  return {world(lo.x, lo.y), world(lo.x, hi.y), world(hi.x, hi.y), world(hi.x, lo.y)};
}

Rect RectTransform::WorldRect() const {
  std::array<glm::vec3, 4> corners = GetWorldCorners();
  glm::vec2 lo(corners[0]);
  glm::vec2 hi(corners[0]);
  // Rotation can make any corner the lowest or highest, so all four are compared.
  for (const glm::vec3& c : corners) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec3 RectTransform::WorldCenter() const {
  return transform().TransformPoint(glm::vec3(rect().center(), 0.0f));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 point) const {
  // Testing in local space keeps the answer right for a rotated or scaled rect.
  glm::vec3 local = transform().InverseTransformPoint(glm::vec3(point, 0.0f));
  return rect().Contains(glm::vec2(local));
}

RectTransform* RectTransform::parentRect() const {
  GameObject* parent = gameObject().parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::ForceLayout() {
  if (awake_) LayoutObjectTree(gameObject());
}

void RectTransform::LayoutObjectTree(GameObject& object) {
  // Parents first: a child's rectangle is cut from its parent's fresh size. Inactive objects
  // are laid out too, so that showing one needs no layout of its own.
  if (auto* rt = object.GetComponent<RectTransform>()) {
    rt->AdoptTransformMove();
    rt->Place();
  }
  // The walk goes on below an object without a RectTransform, so rects under a plain group are
  // laid out too.
  for (const auto& child : object.children()) LayoutObjectTree(*child);
}

void RectTransform::AdoptTransformMove() {
  anchoredPosition_ = anchoredPosition();
}

void RectTransform::Place() {
  Rect parent = ParentRect();
  // In a parent 400 wide, anchors 0.25 and 0.75 with a delta of -20 give 200 - 20 = 180.
  size_ = (anchorMax_ - anchorMin_) * parent.size() + sizeDelta_;
  glm::vec2 reference = AnchorReference(parent);
  glm::vec2 position = reference + anchoredPosition_;
  glm::vec3 local = transform().localPosition();
  if (local.x != position.x || local.y != position.y) {
    transform().SetLocalPosition({position, local.z});
  }
  // A parent's layout can reach a rect that is not awake yet. That write goes unrecorded, so
  // anchoredPosition() keeps returning the stored value.
  if (awake_) {
    laidOut_ = true;
    writtenPosition_ = position;
    writtenReference_ = reference;
  }
}

Rect RectTransform::ParentRect() const {
  RectTransform* parent = parentRect();
  return parent ? parent->rect() : Rect{};
}

glm::vec2 RectTransform::AnchorReference(const Rect& parent) const {
  glm::vec2 lo = parent.min() + anchorMin_ * parent.size();
  glm::vec2 hi = parent.min() + anchorMax_ * parent.size();
  // For a parent from -200 to 200 and anchors 0.25 and 0.75, lo is -100 and hi 100; pivot 0.5
  // gives 0, pivot 1 gives 100.
  return lo + (hi - lo) * pivot_;
}

bool RectTransform::RejectNonFinite(const char* what, glm::vec2 v) const {
  if (std::isfinite(v.x) && std::isfinite(v.y)) return false;
  log::Error("RectTransform: ", what, " is not finite: ", v);
  return true;
}

}  // namespace engine
