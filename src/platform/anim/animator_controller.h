// An animator's state machine, as data: named parameters, states that each play a clip, and
// transitions between states taken when conditions on the parameters hold.
//
// Rules an Animator follows with it, once per frame:
//   - Transitions from any state are tried first, then those from the current state, each list
//     in the order it was added; the first whose conditions all hold (no conditions: always) is
//     taken. At most one transition is taken per frame, and never one into the current state.
//   - A transition with a fade time blends linearly from the pose the nodes had when it was
//     taken into the new state's pose over that time (seconds); without one the switch is
//     instant. A state always starts its clip from time 0.
//   - The default state is the first state added unless set otherwise.
//
// A controller is immutable once built and shared by every animator that uses it (chests,
// pads, characters of one kind). The Add... calls build one by code; FromJson reads one.
#pragma once

#include "platform/resources/resources.h"

#include "platform/anim/animation_clip.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Int, Float, Bool };

// A parameter value; only the field of the parameter's type counts.
struct AnimatorValue {
  int intValue = 0;
  float floatValue = 0.0f;
  bool boolValue = false;
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Int;
  // The value an animator starts with.
  AnimatorValue initial;
};

// Int parameters take Equals, NotEquals, Greater and Less; float parameters Greater and Less;
// bool parameters True and False. The comparison is parameter <op> threshold.
enum class AnimatorConditionMode { Equals, NotEquals, Greater, Less, True, False };

struct AnimatorCondition {
  // Index into AnimatorController::parameters().
  size_t parameter = 0;
  AnimatorConditionMode mode = AnimatorConditionMode::Equals;
  AnimatorValue threshold;

  // Whether the condition holds for `value` of a parameter of type `type`.
  bool Holds(AnimatorParameterType type, const AnimatorValue& value) const;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  // Index of the state it leaves, or kAnyState.
  int from = kAnyState;
  int to = 0;
  // Seconds of crossfade; 0 switches at once.
  float fadeDuration = 0.0f;
  std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
  std::string name;
  // Null for a state that plays nothing (the nodes keep their pose).
  std::shared_ptr<const AnimationClip> clip;
  // Playback rate, at least 0.
  float speed = 1.0f;
  // Index into AnimatorController::nodePaths() of each of the clip's tracks; filled by AddState.
  std::vector<size_t> trackNodes;
};

class AnimatorController {
 public:
  // Building. Each returns the new item's index, or -1 after logging why it was refused (a
  // duplicate name, a bad clip, an unknown index, a condition that does not fit its parameter).
  int AddParameter(std::string name, AnimatorParameterType type, AnimatorValue initial = {});
  int AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
  int AddTransition(AnimatorTransition transition);
  void SetDefaultState(int state);

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  // -1 while there are no states.
  int defaultState() const { return defaultState_; }
  // Every distinct node path the clips' tracks use; an animator resolves each once.
  const std::vector<std::string>& nodePaths() const { return nodePaths_; }

  // Index of the parameter or state of that name, or -1.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

  // Reads a controller:
  //   {"parameters": [{"name": "Movement", "type": "int" | "float" | "bool", "default": 0}],
  //    "states": [{"name": "Run", "speed": 1, "clip": { ...AnimationClip::FromJson... }}],
  //    "defaultState": "Run",
  //    "transitions": [{"from": "Idle", "to": "Run", "fade": 0.1,
  //                     "conditions": [{"parameter": "Movement", "mode": "equals", "value": 1}]}]}
  // Modes: "equals", "notEquals", "greater", "less" (with "value") and "true", "false". A
  // transition without "from" leaves any state. Returns null and sets `error` to a message
  // naming the field when the file is bad.
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json,
                                                      std::string& error);

 private:
  // Why `condition` cannot be used, or empty.
  std::string ConditionProblem(const AnimatorCondition& condition) const;
  size_t InternPath(const std::string& path);

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<std::string> nodePaths_;
  int defaultState_ = -1;
};

// Loads "AnimatorController" assets by resource path for templates and code (Resources::LoadAsset).
template <>
struct AssetLoader<AnimatorController> {
  static std::shared_ptr<const AnimatorController> Load(const nlohmann::json& data,
                                                        ErrorReporter& errors);
};

}  // namespace engine
