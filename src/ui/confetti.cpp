/*
 * Creates a set of small image children, moves them by hand on each update and destroys them when
 * their time is up. Play fills _scraps and resets _age, Update advances both, and Clear empties
 * the list, which also puts Update back to idling.
 */
#include "ui/confetti.h"

#include "platform/resources/field_set.h"
#include "platform/scene/scene.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"

#include <cmath>
#include <string>

namespace brick {
namespace {

constexpr float kScrapWidth = 26.0f;
constexpr float kScrapHeight = 38.0f;
constexpr float kFlutterRate = 7.0f;    // radians per second of the turning
constexpr float kSwayPixels = 40.0f;    // side to side
constexpr float kStartSpread = 700.0f;  // how far above the top the scraps start, at most

// The fractional part of n times an irrational number: spreads n = 0, 1, 2... evenly over
// [0, 1) without repeating, in place of random draws.
float Spread(int n, float irrational) {
  // With 0.618034, n = 1, 2, 3 give about 0.618, 0.236 and 0.854.
  float v = static_cast<float>(n) * irrational;
  return v - std::floor(v);
}

}  // namespace

void Confetti::Play() {
  Clear();
  _age = 0.0f;
  auto* own = gameObject().GetComponent<engine::RectTransform>();
  const glm::vec2 area = own ? own->size() : glm::vec2(1080.0f, 1920.0f);
  for (int i = 0; i < pieces; ++i) {
    engine::GameObject* piece = scene().CreateObject("Scrap" + std::to_string(i), &gameObject());
    auto* rect = piece->AddComponent<engine::RectTransform>();
    // Both anchors sit in the bottom left corner, so positions count up from there and falling
    // lowers y.
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->SetSizeDelta({kScrapWidth, kScrapHeight});
    auto* image = piece->AddComponent<engine::Image>();
    // The scraps may fall in front of buttons, so they must not catch the presses.
    image->raycastTarget = false;
    image->cornerRadius = 4.0f;
    if (!colors.empty()) image->color = colors[static_cast<size_t>(i) % colors.size()];
    Scrap scrap;
    scrap.rect = engine::Ref<engine::RectTransform>(rect);
    scrap.x = Spread(i, 0.618034f) * area.x;
    // On a 1920 high area scrap 1 starts at 1920 + 38 + 0.414 * 700, about 2248.
    scrap.y = area.y + kScrapHeight + Spread(i, 0.414214f) * kStartSpread;
    // Speeds run from fallSpeed up to just under twice that.
    scrap.speed = fallSpeed * (1.0f + Spread(i, 0.754878f));
    scrap.phase = Spread(i, 0.569840f) * 6.2831853f;
    rect->SetAnchoredPosition({scrap.x, scrap.y});
    _scraps.push_back(scrap);
  }
}

void Confetti::Update() {
  if (_scraps.empty()) return;
  const float dt = scene().time().deltaTime();
  _age += dt;
  // Time alone ends a fall, wherever the scraps have got to.
  if (_age >= seconds) {
    Clear();
    return;
  }
  for (Scrap& scrap : _scraps) {
    engine::RectTransform* rect = scrap.rect.get();
    if (!rect) continue;
    scrap.y -= scrap.speed * dt;
    float turn = scrap.phase + _age * kFlutterRate;
    // The sway is added to the fixed scrap.x, so it never accumulates into a drift.
    rect->SetAnchoredPosition({scrap.x + std::sin(turn * 0.5f) * kSwayPixels, scrap.y});
    // The width swings between 4 and 30; the added 4 keeps a scrap visible when edge-on.
    rect->SetSizeDelta({kScrapWidth * std::fabs(std::cos(turn)) + 4.0f, kScrapHeight});
  }
}

void Confetti::Clear() {
  // A scrap destroyed by something else has an empty Ref and is skipped.
  for (Scrap& scrap : _scraps)
    if (engine::RectTransform* rect = scrap.rect.get()) scene().Destroy(&rect->gameObject());
  _scraps.clear();
}

void Confetti::Describe(engine::FieldSet<Confetti>& f) {
  f.Field("pieces", &Confetti::pieces);
  f.Field("seconds", &Confetti::seconds);
  f.Field("fallSpeed", &Confetti::fallSpeed);
  f.Field("colors", &Confetti::colors);
}

}  // namespace brick
