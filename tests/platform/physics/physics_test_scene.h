// Small scenes for the physics tests: static boxes, bodies, and a component that records the
// contact callbacks it receives.
#pragma once

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::physics_test {

inline GameObject* StaticBox(Scene& scene, const std::string& name, glm::vec3 center,
                             glm::vec3 size, GameObject* parent = nullptr) {
  GameObject* o = scene.CreateObject(name, parent);
  o->transform().SetPosition(center);
  o->AddComponent<BoxCollider>()->SetSize(size);
  return o;
}

inline Rigidbody* BoxBody(Scene& scene, const std::string& name, glm::vec3 center,
                          glm::vec3 size = glm::vec3(1.0f)) {
  GameObject* o = StaticBox(scene, name, center, size);
  auto* body = o->AddComponent<Rigidbody>();
  body->SetDrag(0.0f);
  body->SetAngularDrag(0.0f);
  return body;
}

// A capsule body standing upright with its feet at `feet`, rotation frozen like the runner's.
inline Rigidbody* CapsuleBody(Scene& scene, const std::string& name, glm::vec3 feet,
                              float radius = 0.3f, float height = 1.8f) {
  GameObject* o = scene.CreateObject(name);
  o->transform().SetPosition(feet);
  auto* capsule = o->AddComponent<CapsuleCollider>();
  capsule->SetRadius(radius);
  capsule->SetHeight(height);
  capsule->SetCenter({0.0f, height * 0.5f, 0.0f});
  auto* body = o->AddComponent<Rigidbody>();
  body->SetDrag(0.0f);
  body->SetFreezeRotation(glm::bvec3(true));
  return body;
}

inline void RunFrames(Scene& scene, int frames, float dt = PhysicsWorld::kFixedStep) {
  for (int i = 0; i < frames; ++i) scene.Step(dt);
}

// Writes every contact callback as "<callback> <other object's name>" into a shared journal,
// and keeps the collisions it received; `onEvent` runs after each entry is written.
class ContactLog : public Component {
 public:
  explicit ContactLog(std::vector<std::string>* journal, std::string prefix = "")
      : journal_(journal), prefix_(std::move(prefix)) {}

  void OnCollisionEnter(const Collision& c) override {
    enters.push_back(c);
    Write("CollisionEnter", c.gameObject->name());
  }
  void OnCollisionExit(const Collision& c) override {
    Write("CollisionExit", c.gameObject->name());
  }
  void OnTriggerEnter(Collider& other) override {
    Write("TriggerEnter", other.gameObject().name());
  }
  void OnTriggerExit(Collider& other) override { Write("TriggerExit", other.gameObject().name()); }

  std::vector<Collision> enters;
  std::function<void(const std::string&)> onEvent;

 private:
  void Write(const char* what, const std::string& other) {
    std::string line = prefix_ + what + " " + other;
    journal_->push_back(line);
    if (onEvent) onEvent(line);
  }
  std::vector<std::string>* journal_;
  std::string prefix_;
};

}  // namespace engine::physics_test
