// The animators of a scene (placeholder until the animator lands).
#pragma once

namespace engine {

class Scene;

class AnimatorSystem {
 public:
  explicit AnimatorSystem(Scene& scene) : scene_(scene) {}
  void Advance(float dt);

 private:
  [[maybe_unused]] Scene& scene_;
};

}  // namespace engine
