// What a value tween drives: a value read through a getter when the tween starts and written
// through a setter on every advance.
//
// The tween manager owns each track for its tween's life; the getter and setter are called only
// from TweenManager::Advance, on the main thread, and only while the tween's owner is alive.
// Whatever they capture must stay valid as long as that owner does.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <concepts>
#include <type_traits>
#include <utility>

namespace engine {

// The value types a tween can blend: floats and float vectors.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, glm::vec2> ||
    std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4>;
// A getter of a T, and a setter that takes one.
template <class G, class T>
concept TweenGetter = std::is_invocable_r_v<T, G&>;
template <class S, class T>
concept TweenSetter = std::is_invocable_v<S&, T>;

class ValueTrack {
 public:
  virtual ~ValueTrack() = default;
  // Reads the start value; called once, on the tween's first advance.
  virtual void Capture() = 0;
  // Writes start + (end - start) * eased.
  virtual void Apply(float eased) = 0;
  // Writes the end value exactly.
  virtual void ApplyEnd() = 0;
};

template <TweenValue T, TweenGetter<T> Getter, TweenSetter<T> Setter>
class ValueTrackOf final : public ValueTrack {
 public:
  ValueTrackOf(Getter getter, Setter setter, const T& end)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  void Capture() override { start_ = getter_(); }
  void Apply(float eased) override {
    T change = end_ - start_;
    T part = change * eased;
    setter_(start_ + part);
  }
  void ApplyEnd() override { setter_(end_); }

 private:
  Getter getter_;
  Setter setter_;
  T start_{};
  T end_;
};

}  // namespace engine
