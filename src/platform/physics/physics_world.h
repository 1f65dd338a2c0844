// The physics world of a scene (placeholder until the Bullet-backed world lands).
#pragma once

namespace engine {

class Scene;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene) : scene_(scene) {}
  // Runs the fixed steps due for `dt` seconds of frame time.
  void Simulate(float dt);

 private:
  [[maybe_unused]] Scene& scene_;
};

}  // namespace engine
