// Plays an AnimatorController on its object: keeps the parameter values, follows the
// transitions, poses the nodes the clips animate and fires the clips' events.
//
// Frame contract (step 7 of the frame loop, through AnimatorSystem::Advance): each live animator,
// in creation order, (1) takes at most one transition whose conditions hold for the parameters
// as they are now, (2) advances its state's time by the frame time times its speed and the
// state's speed, (3) writes the local position, rotation or scale of every node its state's
// clip animates, and (4) fires the events whose times it passed, in time order, each once per
// pass through the clip: also when one frame jumps over several, and for an event at the very
// end of a clip that does not loop. Setting a parameter therefore shows in the next Advance.
//
// Nodes are found once by their paths below the animator's object (on enable and on a new
// controller) and held by handles: a node destroyed meanwhile is skipped, never touched. An
// animator whose object is being destroyed (Destroy called this frame) does not advance and fires
// nothing. Disabling an animator pauses it where it is; enabling it goes on from there.
//
// Parameters are set and read by name. A name the controller does not have (or of another type)
// logs a warning, once per name, and the call does nothing (reads return 0 or false).
#pragma once

#include "platform/anim/animator_controller.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationEventReceiver;

class Animator : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<Animator>& f);

  // Null until set: the animator then does nothing.
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  // Uses `controller` from its default state at time 0, with every parameter at its initial
  // value, and finds its nodes (if the animator is live).
  void SetController(std::shared_ptr<const AnimatorController> controller);

  // Multiplies the frame time; at least 0, 1 by default.
  float speed() const { return speed_; }
  void SetSpeed(float speed);

  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  // The current state's name (the state faded into, during a crossfade); empty without a
  // controller. Valid while the controller is.
  std::string_view currentStateName() const;
  bool IsInState(std::string_view name) const { return currentStateName() == name; }
  // Seconds into the current state's clip: 0 to its duration (looping clips wrap).
  float currentStateTime() const { return time_; }
  // True while a crossfade into the current state is under way.
  bool isFading() const { return fadeDuration_ > 0.0f && fadeElapsed_ < fadeDuration_; }

  // Switches to the named state at once, from time 0, without a crossfade; an unknown name is
  // logged and ignored. Its events at time 0 fire on the next Advance.
  void Play(std::string_view state);
  // Finds the animated nodes again, for code that rebuilt the object's children.
  void Rebind();

  void Awake() final;
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class AnimatorSystem;

  // One frame of the contract above. Called by AnimatorSystem only.
  void Advance(float dt);

  // The value of the parameter `name` if it exists with that type; otherwise warns once.
  AnimatorValue* FindValue(std::string_view name, AnimatorParameterType type) const;
  // Logs `message` as a warning unless this animator logged it before.
  void WarnOnce(std::string message) const;
  int PickTransition() const;
  void Enter(int state, float fadeDuration);
  GameObject* TrackNode(const AnimatorState& state, size_t track) const;
  void AdvanceTime(float step);
  void CollectEvents(const AnimationClip& clip, float from, float to, bool fromInclusive);
  void ApplyPose();
  void DeliverEvents();

  std::shared_ptr<const AnimatorController> controller_;
  float speed_ = 1.0f;
  mutable std::vector<AnimatorValue> values_;  // per controller parameter
  int state_ = -1;
  float time_ = 0.0f;
  // Events exactly at `time_` are still due: the state just started, or a loop just wrapped.
  bool timeInclusive_ = true;

  // Crossfade: the pose of each of the current state's tracks when the fade began.
  struct FadeFrom {
    glm::vec3 vector{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  std::vector<FadeFrom> fadeFrom_;
  float fadeDuration_ = 0.0f;
  float fadeElapsed_ = 0.0f;

  std::vector<Ref<GameObject>> nodes_;  // per controller node path
  bool bound_ = false;

  std::vector<const AnimationEvent*> dueEvents_;
  std::vector<Component*> receivers_;
  mutable std::vector<std::string> warned_;

  uint64_t creationOrder_ = 0;
  bool live_ = false;
};

}  // namespace engine
