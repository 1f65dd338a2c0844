/*
 * Each Advance picks a transition, moves the current state's time on, writes the pose and then
 * calls the event receivers, in that order. The steps share state_, time_ and the fade fields,
 * which Enter resets together whenever a state starts. A track reaches its node through two
 * indexes: the state's trackNodes gives a place in nodes_, which Rebind fills in the order of the
 * controller's node paths. AdvanceTime only gathers pointers to due events; DeliverEvents calls
 * out last, because a receiver may change this animator.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator_system.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A looping clip far shorter than a frame still fires its events on every pass, up to this many
// passes per frame; the rest of such a frame is dropped.
constexpr int kMaxPassesPerStep = 1000;

// The article is part of the text because FindValue ends its warning with it: "is not an int".
const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Int:
      return "an int";
    case AnimatorParameterType::Float:
      return "a float";
    case AnimatorParameterType::Bool:
      return "a bool";
  }
  return "?";
}

}  // namespace

// Everything tied to the old controller is dropped before the null check, so a null controller
// leaves state_ at -1 and Advance does nothing. Entering the default state without a fade needs no
// nodes, so Rebind may follow it; while not live, the nodes wait for OnEnable.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  nodes_.clear();
  state_ = -1;
  fadeFrom_.clear();
  fadeDuration_ = 0.0f;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters()) values_.push_back(p.initial);
  if (controller_->defaultState() >= 0) Enter(controller_->defaultState(), 0.0f);
  if (live_) Rebind();
}

void Animator::SetSpeed(float speed) {
  // The negated comparison also refuses NaN, for which every ordered comparison is false; isfinite
  // refuses infinity. The old speed stays.
  if (!(speed >= 0.0f) || !std::isfinite(speed)) {
    log::Error("Animator on ", gameObject().name(), ": speed must be at least 0: ", speed);
    return;
  }
  speed_ = speed;
}

// Messages are compared by their whole text. The list outlives a change of controller, so a
// warning already given is not repeated for the next one.
void Animator::WarnOnce(std::string message) const {
  if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
  log::Warning("Animator on ", gameObject().name(), ": ", message);
  warned_.push_back(std::move(message));
}

AnimatorValue* Animator::FindValue(std::string_view name, AnimatorParameterType type) const {
  int index = controller_ ? controller_->FindParameter(name) : -1;
  if (index < 0) {
    WarnOnce(Concat("parameter \"", name, "\" does not exist"));
    return nullptr;
  }
  if (controller_->parameters()[static_cast<size_t>(index)].type != type) {
    WarnOnce(Concat("parameter \"", name, "\" is not ", TypeName(type)));
    return nullptr;
  }
  // values_ has one entry per controller parameter in the same order, so the controller's index
  // serves for both.
  return &values_[static_cast<size_t>(index)];
}

void Animator::SetInteger(std::string_view name, int value) {
  if (AnimatorValue* v = FindValue(name, AnimatorParameterType::Int)) v->intValue = value;
}

int Animator::GetInteger(std::string_view name) const {
  const AnimatorValue* v = FindValue(name, AnimatorParameterType::Int);
  return v ? v->intValue : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (AnimatorValue* v = FindValue(name, AnimatorParameterType::Float)) v->floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
  const AnimatorValue* v = FindValue(name, AnimatorParameterType::Float);
  return v ? v->floatValue : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (AnimatorValue* v = FindValue(name, AnimatorParameterType::Bool)) v->boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
  const AnimatorValue* v = FindValue(name, AnimatorParameterType::Bool);
  return v && v->boolValue;
}

std::string_view Animator::currentStateName() const {
  if (!controller_ || state_ < 0) return {};
  return controller_->states()[static_cast<size_t>(state_)].name;
}

void Animator::Play(std::string_view state) {
  int index = controller_ ? controller_->FindState(state) : -1;
  if (index < 0) {
    log::Error("Animator on ", gameObject().name(), ": no state \"", state, "\" to play");
    return;
  }
  Enter(index, 0.0f);
}

// The entries must stay parallel to the controller's node paths. A path without a node therefore
// still gets an entry, or every later track would move the wrong node.
void Animator::Rebind() {
  nodes_.clear();
  if (!controller_) return;
  for (const std::string& path : controller_->nodePaths()) {
    GameObject* node = path.empty() ? &gameObject() : gameObject().FindChild(path);
    if (!node) WarnOnce(Concat("no node \"", path, "\" for its tracks"));
    nodes_.emplace_back(node);
  }
}

void Animator::Awake() {
  // The number is taken here and not in OnEnable, so disabling and enabling again does not change
  // it.
  creationOrder_ = scene().animators().NextCreationOrder();
}

void Animator::OnEnable() {
  live_ = true;
  scene().animators().Join(this);
  Rebind();
}

void Animator::OnDisable() {
  // DeliverEvents reads this flag between receivers, so an animator disabled by one of them stops
  // firing at once. State and time are left alone for the next enable.
  live_ = false;
  scene().animators().Leave(this);
}

GameObject* Animator::TrackNode(const AnimatorState& state, size_t track) const {
  size_t node = state.trackNodes[track];
  // nodes_ is empty until the first Rebind, so the index is checked; callers skip a null node.
  return node < nodes_.size() ? nodes_[node].get() : nullptr;
}

// Returns the index of the first transition that may be taken, or -1. Those from any state come
// before those from the current state, and within each group the order of adding decides. A
// transition without conditions always holds.
int Animator::PickTransition() const {
  const auto& transitions = controller_->transitions();
  const auto& parameters = controller_->parameters();
  auto holds = [&](const AnimatorTransition& t) {
    // Without this, an any-state transition whose conditions stay true would restart its own
    // target on every frame.
    if (t.to == state_) return false;
    for (const AnimatorCondition& c : t.conditions)
      if (!c.Holds(parameters[c.parameter].type, values_[c.parameter])) return false;
    return true;
  };
  for (int from : {AnimatorTransition::kAnyState, state_})
    for (size_t i = 0; i < transitions.size(); ++i)
      if (transitions[i].from == from && holds(transitions[i])) return static_cast<int>(i);
  return -1;
}

// Must run before state_ changes hands to the new pose: it records, per track of the new clip,
// what the nodes show now. The old clip does not play on during a fade; the blend starts from this
// frozen pose. A state without a clip has nothing to blend, so its fade is dropped.
void Animator::Enter(int state, float fadeDuration) {
  const AnimatorState& s = controller_->states()[static_cast<size_t>(state)];
  fadeFrom_.clear();
  fadeDuration_ = 0.0f;
  fadeElapsed_ = 0.0f;
  if (fadeDuration > 0.0f && s.clip) {
    // The fade starts from whatever the nodes show now, mid-fade or not.
    for (size_t i = 0; i < s.clip->tracks.size(); ++i) {
      FadeFrom from;
      if (GameObject* node = TrackNode(s, i)) {
        const Transform& t = node->transform();
        from.vector = s.clip->tracks[i].property == AnimatedProperty::Scale ? t.localScale()
                                                                            : t.localPosition();
        from.rotation = t.localRotation();
      }
      // Pushed for a missing node too, since ApplyPose looks entries up by track index.
      fadeFrom_.push_back(from);
    }
    fadeDuration_ = fadeDuration;
  }
  state_ = state;
  time_ = 0.0f;
  timeInclusive_ = true;
}

void Animator::CollectEvents(const AnimationClip& clip, float from, float to, bool fromInclusive) {
  for (const AnimationEvent& e : clip.events) {
    // The start is normally excluded because the previous step already collected events at that
    // time; the end is included. Steps 0 to 0.5 and 0.5 to 1 thus fire an event at 0.5 once.
    bool after = fromInclusive ? e.time >= from : e.time > from;
    if (after && e.time <= to) dueEvents_.push_back(&e);
  }
}

// Cuts the step into passes at the loop point. With duration 1, time 0.9 and step 0.3, the first
// pass collects events after 0.9 up to 1, and the second those from 0 to 0.2, where time_ ends.
// Landing exactly on 1 wraps to 0 and fires the events at 0 in the same step.
void Animator::AdvanceTime(float step) {
  const AnimationClip* clip = controller_->states()[static_cast<size_t>(state_)].clip.get();
  if (!clip) return;
  float t = time_;
  bool inclusive = timeInclusive_;
  float remaining = step;
  for (int pass = 0; pass < kMaxPassesPerStep; ++pass) {
    float end = t + remaining;
    if (!clip->loop || end < clip->duration) {
      // A clip that does not loop stops here. Later steps run from duration to duration with the
      // start excluded, so its last events do not fire again.
      end = std::min(end, clip->duration);
      CollectEvents(*clip, t, end, inclusive);
      time_ = end;
      timeInclusive_ = false;
      return;
    }
    // A loop ends at `duration` and starts over at 0, where its events at 0 are due again.
    CollectEvents(*clip, t, clip->duration, inclusive);
    remaining = end - clip->duration;
    t = 0.0f;
    inclusive = true;
  }
  // Out of passes: the leftover time is dropped, and events at 0 stay due for the next step.
  time_ = 0.0f;
  timeInclusive_ = true;
}

void Animator::ApplyPose() {
  const AnimatorState& s = controller_->states()[static_cast<size_t>(state_)];
  if (!s.clip) return;
  // The size check guards the lookups in fadeFrom_ by track index.
  bool fading = isFading() && fadeFrom_.size() == s.clip->tracks.size();
  // The weight of the clip's pose: 0.05 seconds into a fade of 0.2 gives 0.25. Once the fade is
  // over, the clip's value is written unmixed.
  float w = fading ? fadeElapsed_ / fadeDuration_ : 1.0f;
  for (size_t i = 0; i < s.clip->tracks.size(); ++i) {
    GameObject* node = TrackNode(s, i);
    if (!node) continue;
    const AnimationTrack& track = s.clip->tracks[i];
    Transform& t = node->transform();
    // Only changed values are written, so that a pose held still does not look like a move to
    // the physics (which pushes moved transforms into their bodies).
    switch (track.property) {
      case AnimatedProperty::Position: {
        glm::vec3 v = track.SampleVector(time_);
        if (fading) v = glm::mix(fadeFrom_[i].vector, v, w);
        if (v != t.localPosition()) t.SetLocalPosition(v);
        break;
      }
      case AnimatedProperty::Scale: {
        glm::vec3 v = track.SampleVector(time_);
        if (fading) v = glm::mix(fadeFrom_[i].vector, v, w);
        if (v != t.localScale()) t.SetLocalScale(v);
        break;
      }
      case AnimatedProperty::Rotation: {
        glm::quat q = track.SampleRotation(time_);
        if (fading) q = glm::slerp(fadeFrom_[i].rotation, q, w);
        q = glm::normalize(q);
        if (q != t.localRotation()) t.SetLocalRotation(q);
        break;
      }
    }
  }
}

void Animator::DeliverEvents() {
  for (const AnimationEvent* e : dueEvents_) {
    // Gathered anew for each event, since a receiver of the previous one may have enabled or
    // disabled components. Calls go through this list and not through components(), which a
    // receiver may change.
    receivers_.clear();
    for (const auto& c : gameObject().components())
      if (dynamic_cast<AnimationEventReceiver*>(c.get()) && c->isActiveAndEnabled())
        receivers_.push_back(c.get());
    if (receivers_.empty()) WarnOnce(Concat("no component takes the event \"", e->function, "\""));
    for (Component* c : receivers_) {
      // A receiver may disable or remove this animator or destroy its object: then stop.
      if (!live_ || gameObject().destroyPending()) return;
      // Asked again because an earlier receiver of the same event may have disabled this one.
      if (c->isActiveAndEnabled())
        dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(e->function);
    }
  }
}

void Animator::Advance(float dt) {
  if (!controller_ || state_ < 0) return;
  // A receiver may give this animator another controller; the events being fired live in this
  // one.
  std::shared_ptr<const AnimatorController> keep = controller_;
  float step = dt * speed_;
  if (int t = PickTransition(); t >= 0) {
    const AnimatorTransition& transition = controller_->transitions()[static_cast<size_t>(t)];
    Enter(transition.to, transition.fadeDuration);
  }
  // The fade runs on the animator's speed but not the state's. It moves on in the frame it starts,
  // so a fade of 0.2 at a step of 0.1 first shows a weight of 0.5.
  if (fadeDuration_ > 0.0f) fadeElapsed_ = std::min(fadeElapsed_ + step, fadeDuration_);
  dueEvents_.clear();
  // state_ is read after the transition, so the new state already advances by this frame's step.
  AdvanceTime(step * controller_->states()[static_cast<size_t>(state_)].speed);
  ApplyPose();
  DeliverEvents();
}

}  // namespace engine
