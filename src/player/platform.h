// A trap platform: solid from above, broken through from below.
//
// Whatever hits it from below (a contact point under the platform's origin) switches off its
// own box collider and normalCollider and passes through; the first such hit also makes the
// runner shed bricks, unless noHurt is set. Once the runner is upDis or more above it, the
// platform turns solid again, so the runner can stand on it after climbing past it.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace engine {
class BoxCollider;
}

namespace brick {

class Platform : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<Platform>& f);

  engine::Ref<engine::BoxCollider> normalCollider;  // switched together with the own box
  float upDis = 1.0f;   // world units the runner must be above before the platform re-arms
  bool noHurt = false;  // breaking through costs no bricks

  void Start() override;
  // Re-arms once the runner is upDis above the platform.
  void Update() override;
  // The break-through test.
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  bool isValid() const { return _isValid; }
  bool isHurt() const { return _isHurt; }

 private:
  void SetSolid(bool solid);

  bool _isValid = false;
  bool _isHurt = false;
};

}  // namespace brick
