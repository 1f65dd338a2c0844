/*
 * Switches a platform between solid and passable. A contact from below turns its colliders off and
 * may hurt the runner; Update then waits until the runner is high enough and turns them on again.
 * The valid flag tells Update whether there is anything to wait for.
 */
#include "player/platform.h"

#include "game/game_mgr.h"
#include "player/player.h"

#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/resources/field_set.h"
#include "platform/scene/game_object.h"

#include <string>

namespace brick {

namespace {

std::string GrandparentName(const engine::GameObject& node) {
  const engine::GameObject* parent = node.parent();
  const engine::GameObject* grandparent = parent ? parent->parent() : nullptr;
  return grandparent ? grandparent->name() : std::string();
}

}  // namespace

void Platform::Start() {
  _isValid = true;
}

void Platform::Update() {
  if (_isValid) return;
  GameMgr* gm = GameMgr::Instance();
  Runner* runner = gm ? gm->player.get() : nullptr;
  if (!runner) return;
  // With upDis 1, a platform at height 3 turns solid once the runner is at 4 or higher.
  if (transform().position().y <= runner->transform().position().y - upDis) SetSolid(true);
}

void Platform::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.contacts.empty()) return;
  // Measured in the platform's own space, so a tilted platform still has a proper underside. Only
  // the first contact counts, and a height of exactly 0 is treated as from above.
  glm::vec3 local = transform().InverseTransformPoint(collision.contacts.front().point);
  if (local.y >= 0.0f) return;

  SetSolid(false);
  if (noHurt || _isHurt) return;
  GameMgr* gm = GameMgr::Instance();
  Player* runner = gm ? Player::InPlay(*gm) : nullptr;
  if (!runner) return;
  engine::log::Warning("平台伤血了。。。。。", GrandparentName(gameObject()), " NOHURT:", noHurt);
  runner->DoPlatformHurt();
  // Set only after a hurt was dealt and not cleared again: the platform can be broken repeatedly
  // but hurts once.
  _isHurt = true;
}

void Platform::OnCollisionExit(const engine::Collision& /*collision*/) {
  engine::log::Info("离开了。。。");
}

void Platform::SetSolid(bool solid) {
  _isValid = solid;
  if (auto* own = gameObject().GetComponent<engine::BoxCollider>()) own->SetEnabled(solid);
  if (engine::BoxCollider* second = normalCollider.get()) second->SetEnabled(solid);
}

void Platform::Describe(engine::FieldSet<Platform>& f) {
  f.Field("normalCollider", &Platform::normalCollider);
  f.Field("upDis", &Platform::upDis);
  f.Field("noHurt", &Platform::noHurt);
}

}  // namespace brick
