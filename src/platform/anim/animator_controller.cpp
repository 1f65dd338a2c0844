/*
 * Builds and checks the tables an animator runs on: parameters, states and transitions, which
 * refer to each other by index. Entries are only appended, so an index once returned stays good.
 * The Add methods refuse bad input with a log line and -1, which lets the lookups at play time go
 * unchecked. FromJson goes through ControllerReader, which turns the names in a file into those
 * indexes and reports the first problem through `error`; names must therefore be added before
 * anything that refers to them.
 */
#include "platform/anim/animator_controller.h"

#include "platform/log/log.h"
#include "platform/render/json_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr JsonEnumName<AnimatorParameterType> kTypeNames[] = {
    {"int", AnimatorParameterType::Int},
    {"float", AnimatorParameterType::Float},
    {"bool", AnimatorParameterType::Bool}};

// Every mode is readable for any parameter; whether it suits the type is asked of ModeFits
// afterwards.
constexpr JsonEnumName<AnimatorConditionMode> kModeNames[] = {
    {"equals", AnimatorConditionMode::Equals},   {"notEquals", AnimatorConditionMode::NotEquals},
    {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
    {"true", AnimatorConditionMode::True},       {"false", AnimatorConditionMode::False}};

// Decides which comparisons a type allows: ints all four, floats only greater and less, bools only
// true and false. Holds relies on this, since it reads the int field for equality without looking
// at the type.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
  using M = AnimatorConditionMode;
  switch (type) {
    case AnimatorParameterType::Int:
      return mode == M::Equals || mode == M::NotEquals || mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Float:
      return mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Bool:
      return mode == M::True || mode == M::False;
  }
  // Reached only by a type outside the enum, which then fits no mode.
  return false;
}

// Reads a value of `type` at `key` into the field of that type.
void ReadValue(JsonFields& f, std::string_view key, AnimatorParameterType type,
               AnimatorValue& value) {
  switch (type) {
    case AnimatorParameterType::Int:
      return f.ReadInt(key, value.intValue);
    case AnimatorParameterType::Float:
      return f.ReadFloat(key, value.floatValue);
    case AnimatorParameterType::Bool:
      return f.ReadBool(key, value.boolValue);
  }
}

// Gives the index of the first item with that name, or -1. The Add methods use it to keep names
// unique, so there is at most one match.
template <class T>
int FindByName(const std::vector<T>& items, std::string_view name) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Compares the parameter's current value with the threshold. `type` matters only for Greater and
// Less, the two modes that ints and floats share; the other modes imply their field.
bool AnimatorCondition::Holds(AnimatorParameterType type, const AnimatorValue& value) const {
  switch (mode) {
    case AnimatorConditionMode::Equals:
      return value.intValue == threshold.intValue;
    case AnimatorConditionMode::NotEquals:
      return value.intValue != threshold.intValue;
    case AnimatorConditionMode::Greater:
      // The comparison is strict: an int of 3 is not greater than a threshold of 3, while 4 is.
      return type == AnimatorParameterType::Int ? value.intValue > threshold.intValue
                                                : value.floatValue > threshold.floatValue;
    case AnimatorConditionMode::Less:
      return type == AnimatorParameterType::Int ? value.intValue < threshold.intValue
                                                : value.floatValue < threshold.floatValue;
    case AnimatorConditionMode::True:
      return value.boolValue;
    case AnimatorConditionMode::False:
      return !value.boolValue;
  }
  return false;
}

// Returns the new parameter's index, which conditions store and animators use to find their own
// copy of the value. `initial` is what each animator starts from.
int AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                     AnimatorValue initial) {
  if (name.empty() || FindParameter(name) >= 0) {
    log::Error("AnimatorController: parameter name empty or used twice: \"", name, "\"");
    return -1;
  }
  parameters_.push_back({std::move(name), type, initial});
  return static_cast<int>(parameters_.size() - 1);
}

// Gives each distinct path one index, so that an animator looks up a node once however many tracks
// move it. If two states both animate "Body/ArmL", their tracks get the same index.
size_t AnimatorController::InternPath(const std::string& path) {
  auto it = std::find(nodePaths_.begin(), nodePaths_.end(), path);
  if (it != nodePaths_.end()) return static_cast<size_t>(it - nodePaths_.begin());
  nodePaths_.push_back(path);
  return nodePaths_.size() - 1;
}

// All checks come before the first change, so a refused state leaves neither an entry nor paths
// behind. A null clip is allowed: such a state poses nothing and fires no events.
int AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                 float speed) {
  if (name.empty() || FindState(name) >= 0) {
    log::Error("AnimatorController: state name empty or used twice: \"", name, "\"");
    return -1;
  }
  // Written as a negation so that NaN is refused along with negative speeds.
  if (!(speed >= 0.0f) || !std::isfinite(speed)) {
    log::Error("AnimatorController: state \"", name, "\": speed must be at least 0");
    return -1;
  }
  if (clip) {
    if (std::string problem = clip->Problem(); !problem.empty()) {
      log::Error("AnimatorController: state \"", name, "\": clip ", problem);
      return -1;
    }
  }
  // `name` and `clip` are moved from here on, so the lines below use state.clip.
  AnimatorState state{std::move(name), std::move(clip), speed, {}};
  if (state.clip)
    for (const AnimationTrack& track : state.clip->tracks)
      state.trackNodes.push_back(InternPath(track.path));
  states_.push_back(std::move(state));
  // The first state becomes the default and stays so until SetDefaultState names another.
  if (defaultState_ < 0) defaultState_ = 0;
  return static_cast<int>(states_.size() - 1);
}

// Returns an empty text for a usable condition, otherwise a message that begins with the field at
// fault. The index is checked first because the mode check reads the parameter.
std::string AnimatorController::ConditionProblem(const AnimatorCondition& condition) const {
  if (condition.parameter >= parameters_.size()) return "parameter: unknown";
  const AnimatorParameter& p = parameters_[condition.parameter];
  if (!ModeFits(p.type, condition.mode))
    return Concat("mode: does not fit the ",
                  p.type == AnimatorParameterType::Int     ? "int"
                  : p.type == AnimatorParameterType::Float ? "float"
                                                           : "bool",
                  " parameter \"", p.name, "\"");
  return {};
}

// Both states must have been added before. A transition without conditions is accepted and is
// taken at the first chance; one from a state to itself is accepted too, but Animator never takes
// it.
int AnimatorController::AddTransition(AnimatorTransition transition) {
  int count = static_cast<int>(states_.size());
  // kAnyState is let through by name, as it stands for no entry in states_.
  bool fromOk = transition.from == AnimatorTransition::kAnyState ||
                (transition.from >= 0 && transition.from < count);
  if (!fromOk || transition.to < 0 || transition.to >= count) {
    log::Error("AnimatorController: transition between unknown states ", transition.from, " and ",
               transition.to);
    return -1;
  }
  if (!(transition.fadeDuration >= 0.0f) || !std::isfinite(transition.fadeDuration)) {
    log::Error("AnimatorController: transition fade must be at least 0");
    return -1;
  }
  // Every condition is checked before the transition is stored, so that PickTransition can index
  // parameters and values without a check.
  for (const AnimatorCondition& c : transition.conditions) {
    if (std::string problem = ConditionProblem(c); !problem.empty()) {
      log::Error("AnimatorController: transition condition ", problem);
      return -1;
    }
  }
  transitions_.push_back(std::move(transition));
  return static_cast<int>(transitions_.size() - 1);
}

// An index that names no state leaves the earlier default in place.
void AnimatorController::SetDefaultState(int state) {
  if (state < 0 || state >= static_cast<int>(states_.size())) {
    log::Error("AnimatorController: no state ", state, " to be the default");
    return;
  }
  defaultState_ = state;
}

int AnimatorController::FindParameter(std::string_view name) const {
  return FindByName(parameters_, name);
}

int AnimatorController::FindState(std::string_view name) const {
  return FindByName(states_, name);
}

namespace {

// Builds the controller from a file; every check that Add... logs is made here first, so that
// the error names the field and the Add... calls below never refuse.
class ControllerReader {
 public:
  ControllerReader(AnimatorController& c, std::string& error) : c_(c), error_(error) {}

  // The order is fixed by the names: conditions look up parameters, while defaultState and
  // transitions look up states. Reading stops at the first part that fails, and the caller then
  // throws the half-filled controller away.
  bool Read(const nlohmann::json& json) {
    JsonFields f(json, "", error_);
    f.RejectUnknown({"parameters", "states", "defaultState", "transitions"});
    f.Require({"states"});
    const nlohmann::json* parameters = f.Array("parameters");
    const nlohmann::json* states = f.Array("states");
    const nlohmann::json* transitions = f.Array("transitions");
    if (!f.ok()) return false;
    // "parameters" and "transitions" may be left out and are then null, hence the pointer test in
    // both loops; "states" is required and needs none.
    for (size_t i = 0; parameters && i < parameters->size(); ++i)
      if (!ReadParameter((*parameters)[i], f.ElementPath("parameters", i))) return false;
    if (states->empty()) {
      f.Fail("states", "needs at least one state");
      return false;
    }
    for (size_t i = 0; i < states->size(); ++i)
      if (!ReadState((*states)[i], f.ElementPath("states", i))) return false;
    std::string defaultState;
    f.ReadString("defaultState", defaultState);
    // Without a name here, the first state stays the default, as AddState set it.
    if (!defaultState.empty()) {
      int index = c_.FindState(defaultState);
      if (index < 0) f.Fail("defaultState", "no state \"" + defaultState + "\"");
      if (index >= 0) c_.SetDefaultState(index);
    }
    // The test of f.ok() keeps an unknown default state from being followed by reading
    // transitions.
    for (size_t i = 0; f.ok() && transitions && i < transitions->size(); ++i)
      if (!ReadTransition((*transitions)[i], f.ElementPath("transitions", i))) return false;
    return f.ok();
  }

 private:
  bool ReadParameter(const nlohmann::json& json, std::string path) {
    JsonFields f(json, std::move(path), error_);
    f.RejectUnknown({"name", "type", "default"});
    f.Require({"name", "type"});
    AnimatorParameter p;
    f.ReadString("name", p.name);
    f.ReadEnum<AnimatorParameterType>("type", p.type, kTypeNames);
    // The type must be read first, since it decides what kind of value "default" has to be.
    ReadValue(f, "default", p.type, p.initial);
    // Names are compared only once the fields have been read well, so an earlier error is not
    // replaced by this one.
    if (f.ok() && c_.FindParameter(p.name) >= 0) f.Fail("name", "used twice");
    if (!f.ok()) return false;
    c_.AddParameter(std::move(p.name), p.type, p.initial);
    return true;
  }

  bool ReadState(const nlohmann::json& json, std::string path) {
    JsonFields f(json, std::move(path), error_);
    f.RejectUnknown({"name", "speed", "clip"});
    f.Require({"name"});
    std::string name;
    // The speed of a state whose file entry gives none.
    float speed = 1.0f;
    f.ReadString("name", name);
    f.ReadFloat("speed", speed, 0.0f);
    if (f.ok() && c_.FindState(name) >= 0) f.Fail("name", "used twice");
    const nlohmann::json* clipJson = f.Object("clip");
    if (!f.ok()) return false;
    std::shared_ptr<AnimationClip> clip;
    if (clipJson) {
      // The clip reader writes to the same error text, and the path makes its message name the
      // place in the whole file, such as "states[2].clip".
      clip = AnimationClip::FromJson(*clipJson, error_, f.FieldPath("clip"));
      if (!clip) return false;
      // Has to happen before `name` is moved into AddState below.
      clip->name = name;
    }
    c_.AddState(std::move(name), std::move(clip), speed);
    return true;
  }

  bool ReadTransition(const nlohmann::json& json, std::string path) {
    JsonFields f(json, std::move(path), error_);
    f.RejectUnknown({"from", "to", "fade", "conditions"});
    f.Require({"to"});
    AnimatorTransition t;
    std::string from, to;
    f.ReadString("from", from);
    f.ReadString("to", to);
    f.ReadFloat("fade", t.fadeDuration, 0.0f);
    // A missing or empty "from" leaves t.from at its initial value; only a given name is looked
    // up.
    if (f.ok() && !from.empty()) {
      t.from = c_.FindState(from);
      if (t.from < 0) f.Fail("from", "no state \"" + from + "\"");
    }
    // Skipped after a bad "from", so that the message about it stands.
    if (f.ok()) {
      t.to = c_.FindState(to);
      if (t.to < 0) f.Fail("to", "no state \"" + to + "\"");
    }
    const nlohmann::json* conditions = f.Array("conditions");
    if (!f.ok()) return false;
    for (size_t i = 0; conditions && i < conditions->size(); ++i) {
      AnimatorCondition condition;
      if (!ReadCondition((*conditions)[i], f.ElementPath("conditions", i), condition)) return false;
      t.conditions.push_back(condition);
    }
    // Added only after every condition has been read, so a bad condition leaves no partial
    // transition.
    c_.AddTransition(std::move(t));
    return true;
  }

  // Fills `out` and leaves storing it to ReadTransition. The parameter is resolved before the mode
  // is judged and "value" is read, because both depend on its type.
  bool ReadCondition(const nlohmann::json& json, std::string path, AnimatorCondition& out) {
    JsonFields f(json, std::move(path), error_);
    f.RejectUnknown({"parameter", "mode", "value"});
    f.Require({"parameter", "mode"});
    std::string name;
    f.ReadString("parameter", name);
    f.ReadEnum<AnimatorConditionMode>("mode", out.mode, kModeNames);
    if (!f.ok()) return false;
    int index = c_.FindParameter(name);
    if (index < 0) {
      f.Fail("parameter", "no parameter \"" + name + "\"");
      return false;
    }
    out.parameter = static_cast<size_t>(index);
    const AnimatorParameter& p = c_.parameters()[out.parameter];
    if (!ModeFits(p.type, out.mode)) {
      f.Fail("mode", "does not fit the parameter \"" + name + "\"");
      return false;
    }
    // For a bool the mode itself says which value is wanted, so "value" is neither required nor
    // read. An int or float must give one: mode "greater" with value 5 holds from 6 up for an int.
    if (p.type != AnimatorParameterType::Bool) {
      f.Require({"value"});
      ReadValue(f, "value", p.type, out.threshold);
    }
    return f.ok();
  }

  AnimatorController& c_;
  std::string& error_;
};

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json,
                                                                 std::string& error) {
  // Cleared first, so that a message from an earlier call is not left beside a good result.
  error.clear();
  auto controller = std::make_shared<AnimatorController>();
  ControllerReader reader(*controller, error);
  if (!reader.Read(json)) return nullptr;
  return controller;
}

}  // namespace engine
