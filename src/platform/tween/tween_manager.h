// The tweens of a scene (placeholder until the tween facility lands).
#pragma once

namespace engine {

class Scene;

class TweenManager {
 public:
  explicit TweenManager(Scene& scene) : scene_(scene) {}
  void Advance(float dt);

 private:
  [[maybe_unused]] Scene& scene_;
};

}  // namespace engine
