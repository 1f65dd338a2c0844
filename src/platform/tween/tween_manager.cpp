/*
 * Runs tweens and sequences kept in reusable slots, told apart by generation. A new slot's index
 * goes into running_, and each Advance moves the running slots on, writes their values and calls
 * back into the game. A slot that ends is marked Dead and listed in finished_, but released only
 * after the loop, so references held further up the stack stay good. A tween inside a sequence is
 * Nested and driven by the sequence's steps instead of running_. Game code may kill tweens or
 * destroy owners at any call, so state is checked again after it.
 */
#include "platform/tween/tween_manager.h"

#include "platform/log/log.h"
#include "platform/scene/euler.h"
#include "platform/scene/game_object.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// A step ends when its summed time is within this fraction of its end: float frame times
// such as 0.02 (just under 0.02 in binary) would otherwise end long intervals a frame late.
constexpr double kEndTolerance = 1e-6;

bool Reached(double time, double end) {
  // The margin is relative: an end of 2 counts as reached from 1.999998. An end of 0 is reached at
  // once, so a tween of zero length completes the first time it runs.
  return time >= end * (1.0 - kEndTolerance);
}

// `degrees` wrapped into [-180, 180).
float WrapAngle180(float degrees) {
  // For 190: 190 + 180 = 370 wraps to 10, and 10 - 180 = -170.
  return WrapAngle360(degrees + 180.0f) - 180.0f;
}

glm::vec3 Blend(const glm::vec3& from, const glm::vec3& change, float eased) {
  glm::vec3 part = change * eased;
  return from + part;
}

}  // namespace

TweenManager::TweenManager(Scene& scene) : scene_(scene) {}

TweenManager::~TweenManager() = default;

// Creation.

bool TweenManager::CheckOwner(const GameObject* owner, const char* what) const {
  if (!owner) {
    log::Error("TweenManager::", what, ": no owner");
    return false;
  }
  if (&owner->scene() != &scene_) {
    log::Error("TweenManager::", what, ": owner '", owner->name(), "' is in another scene");
    return false;
  }
  return true;
}

Tween TweenManager::MoveTo(GameObject* owner, const glm::vec3& worldTarget, float duration) {
  return StartTransformTween(owner, Kind::Position, worldTarget, duration, "MoveTo");
}

Tween TweenManager::RotateTo(GameObject* owner, const glm::vec3& eulerDegrees, float duration) {
  return StartTransformTween(owner, Kind::Rotation, eulerDegrees, duration, "RotateTo");
}

Tween TweenManager::StartTransformTween(GameObject* owner, Kind kind, const glm::vec3& target,
                                        float duration, const char* what) {
  if (!CheckOwner(owner, what)) return {};
  // Written as a negated test so that NaN fails it too. Zero is allowed.
  if (!(duration >= 0.0f) || !std::isfinite(duration)) {
    log::Error("TweenManager::", what, ": bad duration ", duration);
    return {};
  }
  uint32_t index = Allocate(owner, kind, duration);
  // Only the target is kept here. The start is read when the tween first runs, so one waiting in a
  // sequence sets off from where its owner is by then.
  At(index).target = target;
  return Tween(this, IdOf(index));
}

Tween TweenManager::StartValue(GameObject* owner, std::unique_ptr<ValueTrack> track,
                               float duration) {
  if (!CheckOwner(owner, "To")) return {};
  if (!(duration >= 0.0f) || !std::isfinite(duration)) {
    log::Error("TweenManager::To: bad duration ", duration);
    return {};
  }
  uint32_t index = Allocate(owner, Kind::Value, duration);
  At(index).value = std::move(track);
  return Tween(this, IdOf(index));
}

TweenSequence TweenManager::Sequence(GameObject* owner) {
  if (!CheckOwner(owner, "Sequence")) return {};
  return TweenSequence(this, IdOf(Allocate(owner, Kind::Sequence, 0.0f)));
}

// Takes the last freed slot, or the next unused one, adding a chunk when the index passes the
// last. Existing chunks are not moved by this, so a Slot reference survives tweens being created
// in callbacks.
uint32_t TweenManager::Allocate(GameObject* owner, Kind kind, float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = slotCount_++;
    if ((index >> kChunkBits) >= chunks_.size())
      chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
  }
  Slot& s = At(index);
  // Raising the generation on each reuse makes handles to the slot's earlier tweens stale.
  ++s.generation;
  if (s.generation == 0) ++s.generation;  // after wrap-around: 0 means "never valid"
  s.state = State::Running;
  s.kind = kind;
  s.duration = duration;
  s.owner.reset(owner);
  (advancing_ ? starting_ : running_).push_back(index);
  ++activeCount_;
  return index;
}

void TweenManager::Release(uint32_t index) {
  Slot& s = At(index);
  uint32_t generation = s.generation;
  std::vector<Step> steps = std::move(s.steps);
  steps.clear();
  // Drops the owner reference, the track and the callbacks. The generation must survive, or the
  // next tween here could match an old handle.
  s = Slot{};
  s.generation = generation;
  s.steps = std::move(steps);  // keeps its capacity for the next sequence
  free_.push_back(index);
}

const TweenManager::Slot* TweenManager::Find(TweenId id) const {
  if (id.generation == 0 || id.index >= slotCount_) return nullptr;
  const Slot& s = At(id.index);
  // Dead slots are not found, so a handle goes stale when its tween ends, before the slot is
  // released.
  bool live = s.state == State::Running || s.state == State::Nested;
  return live && s.generation == id.generation ? &s : nullptr;
}

TweenManager::Slot* TweenManager::Find(TweenId id) {
  return const_cast<Slot*>(std::as_const(*this).Find(id));
}

GameObject* TweenManager::LiveOwner(const Slot& slot) {
  GameObject* owner = slot.owner.get();
  // An owner due to be destroyed already counts as gone: nothing more is written to it or called
  // for it.
  return owner && !owner->destroyPending() ? owner : nullptr;
}

// Ending.

void TweenManager::Kill(uint32_t index) {
  Slot& s = At(index);
  if (s.state != State::Running && s.state != State::Nested) return;
  // Must come before the calls below. A sequence kills its tweens and a tween kills its sequence,
  // and this mark is what ends the circle.
  s.state = State::Dead;
  --activeCount_;
  finished_.push_back(index);
  for (const Step& step : s.steps)
    if (step.type == Step::Type::Tween) Kill(step.tween);
  // A tween outside a sequence has a zero parent id, which Find rejects.
  Kill(s.parent);
}

void TweenManager::Complete(uint32_t index) {
  Slot& s = At(index);
  // A value setter may have killed the tween while its end value was written; OnComplete must not
  // run then.
  if (s.state != State::Running && s.state != State::Nested) return;
  s.state = State::Dead;
  --activeCount_;
  finished_.push_back(index);
  if (!s.onComplete || !LiveOwner(s)) return;
  // Run from a local, so that the slot keeps no captures of a spent callback.
  std::function<void()> fn = std::move(s.onComplete);
  fn();
}

int TweenManager::KillTweensOf(const GameObject* owner) {
  if (!owner) return 0;
  int killed = 0;
  // Goes through all slots, not running_, to reach nested and newly made tweens. A sequence and
  // its two tweens with the same owner count as 1, since the first kill ends all three.
  for (uint32_t i = 0; i < slotCount_; ++i) {
    Slot& s = At(i);
    if (s.state != State::Running && s.state != State::Nested) continue;
    if (s.owner.get() != owner) continue;
    Kill(i);
    ++killed;
  }
  return killed;
}

// Advancing.

void TweenManager::Advance(float dt) {
  // A second pass inside the loop would change running_ while it is being walked.
  if (advancing_) {
    log::Error("TweenManager::Advance: called from a tween callback");
    return;
  }
  if (!(dt >= 0.0f) || !std::isfinite(dt)) {
    log::Error("TweenManager::Advance: bad frame time ", dt);
    return;
  }
  advancing_ = true;
  // running_ does not grow meanwhile: tweens made by callbacks wait in starting_.
  for (uint32_t index : running_) {
    Slot& s = At(index);
    // An earlier callback in this same pass may have killed the tween or put it in a sequence.
    if (s.state != State::Running) continue;
    s.time += dt;
    if (s.kind == Kind::Sequence) {
      RunSequence(index);
    } else {
      RunTween(index, s.time);
    }
  }
  advancing_ = false;

  // Dead indexes must leave the lists before Release frees them; one left behind could be advanced
  // twice once its slot is reused.
  std::erase_if(running_, [this](uint32_t i) { return At(i).state != State::Running; });
  // Tweens made during the loop join now and first move in the next Advance.
  for (uint32_t index : starting_)
    if (At(index).state == State::Running) running_.push_back(index);
  starting_.clear();
  for (uint32_t index : finished_) Release(index);
  finished_.clear();
}

// Returns whether the tween goes on; RunStep marks its step done on false. `time` is counted from
// the tween's own start, so a sequence can pass its local clock.
bool TweenManager::RunTween(uint32_t index, double time) {
  Slot& s = At(index);
  GameObject* owner = LiveOwner(s);
  if (!owner) {
    Kill(index);
    return false;
  }
  if (!s.started) {
    StartTrack(s, *owner);
    s.started = true;
    if (s.state == State::Dead) return false;  // a value getter killed it
  }
  s.time = time;
  bool atEnd = Reached(time, s.duration);
  ApplyTrack(s, *owner, atEnd);
  if (atEnd) {
    Complete(index);
    return false;
  }
  return s.state != State::Dead;  // a value setter may have killed it
}

void TweenManager::StartTrack(Slot& s, GameObject& owner) {
  switch (s.kind) {
    case Kind::Position:
      s.from = owner.transform().position();
      s.change = s.target - s.from;
      break;
    case Kind::Rotation:
      s.from = QuatToEuler(owner.transform().rotation());
      // Each axis turns the shorter way: from 350 to 10 the difference of -340 wraps to 20, so it
      // goes 20 degrees forward, not 340 back.
      for (int axis = 0; axis < 3; ++axis)
        s.change[axis] = WrapAngle180(s.target[axis] - s.from[axis]);
      break;
    case Kind::Value:
      s.value->Capture();
      break;
    case Kind::Sequence:
      break;
  }
}

void TweenManager::ApplyTrack(Slot& s, GameObject& owner, bool atEnd) {
  float eased = 1.0f;
  if (!atEnd) {
    // The duration is above zero here, because a zero one is already at its end.
    float progress = static_cast<float>(s.time / static_cast<double>(s.duration));
    eased = EaseValue(s.ease, progress);
  }
  switch (s.kind) {
    case Kind::Position:
      // The end writes the target itself, as `from` plus the whole change could miss it by
      // rounding.
      owner.transform().SetPosition(atEnd ? s.target : Blend(s.from, s.change, eased));
      break;
    case Kind::Rotation:
      owner.transform().SetRotation(EulerToQuat(atEnd ? s.target : Blend(s.from, s.change, eased)));
      break;
    case Kind::Value:
      if (atEnd) {
        s.value->ApplyEnd();
      } else {
        s.value->Apply(eased);
      }
      break;
    case Kind::Sequence:
      break;
  }
}

void TweenManager::RunSequence(uint32_t index) {
  Slot& s = At(index);
  if (!LiveOwner(s)) {
    Kill(index);
    return;
  }
  s.started = true;
  // Steps cannot be added once started, so `s.steps` stays put while callbacks run.
  while (s.nextStep < s.steps.size()) {
    // A step and the joined ones after it form a group as long as its longest member. A 1 s tween
    // joined by a 2 s one, then a 0.5 s interval, gives groups ending at 2 and 2.5.
    size_t first = s.nextStep;
    size_t end = first + 1;
    float duration = s.steps[first].duration;
    for (; end < s.steps.size() && s.steps[end].joined; ++end)
      duration = std::max(duration, s.steps[end].duration);
    double groupEnd = s.groupStart + static_cast<double>(duration);
    bool ended = Reached(s.time, groupEnd);
    double local = s.time - s.groupStart;
    // RunStep gives false once the sequence is dead or its owner gone. The slot may still be read,
    // as its release waits for the end of Advance.
    for (size_t k = first; k < end; ++k)
      if (!RunStep(index, k, local, ended)) return;
    if (!ended) return;
    // The next group starts at this one's end, not at the current time, so the rest of a long
    // frame carries over: at 2.1 s the interval above is 0.1 s in.
    s.groupStart = groupEnd;
    s.nextStep = end;
  }
  // Also reached at once by a sequence without steps.
  Complete(index);
}

bool TweenManager::RunStep(uint32_t index, size_t k, double local, bool groupEnded) {
  Slot& s = At(index);
  Step& step = s.steps[k];
  if (step.done) return true;
  switch (step.type) {
    case Step::Type::Interval:
      step.done = groupEnded;
      return true;  // runs no game code, so the owner is as it was
    case Step::Type::Callback: {
      // A tween joined to this callback can keep the group going for many frames; the mark keeps
      // the callback to one run.
      step.done = true;
      std::function<void()> fn = std::move(step.callback);
      fn();
      break;
    }
    case Step::Type::Tween: {
      // The group's end, not the tween's own clock, decides: a tween ends with its group.
      double time = groupEnded ? std::max(local, static_cast<double>(step.duration)) : local;
      // A tween shorter than its group is done early, and later frames then skip it.
      step.done = !RunTween(step.tween.index, time);
      break;
    }
  }
  return s.state == State::Running && LiveOwner(s);
}

// Handle operations.

void TweenManager::Kill(TweenId id) {
  // The id must be checked first: the index alone may by now belong to another tween.
  if (Find(id)) Kill(id.index);
}

void TweenManager::SetEase(TweenId id, Ease ease) {
  if (Slot* s = Find(id)) s->ease = ease;
}

void TweenManager::SetOnComplete(TweenId id, std::function<void()> fn) {
  if (Slot* s = Find(id)) s->onComplete = std::move(fn);
}

TweenManager::Slot* TweenManager::OpenSequence(TweenId id, const char* what) {
  Slot* s = Find(id);
  if (!s) return nullptr;  // ended, or the handle came from a failed call that logged already
  // The three Append calls pass through here. RunSequence keeps references into the steps across
  // game code, and adding one could move them.
  if (s->started) {
    log::Error("TweenSequence::", what, ": the sequence has already started");
    return nullptr;
  }
  return s;
}

void TweenManager::AppendInterval(TweenId sequence, float seconds) {
  Slot* s = OpenSequence(sequence, "AppendInterval");
  if (!s) return;
  if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
    log::Error("TweenSequence::AppendInterval: bad interval ", seconds);
    return;
  }
  Step step;
  step.type = Step::Type::Interval;
  step.duration = seconds;
  s->steps.push_back(std::move(step));
}

void TweenManager::AppendCallback(TweenId sequence, std::function<void()> fn) {
  Slot* s = OpenSequence(sequence, "AppendCallback");
  if (!s) return;
  if (!fn) {
    log::Error("TweenSequence::AppendCallback: empty callback");
    return;
  }
  Step step;
  step.type = Step::Type::Callback;
  step.callback = std::move(fn);
  s->steps.push_back(std::move(step));
}

void TweenManager::AppendTween(TweenId sequence, const Tween& tween, bool join) {
  const char* what = join ? "Join" : "Append";
  Slot* s = OpenSequence(sequence, what);
  if (!s) return;
  // Ids mean something only within their manager; the same numbers elsewhere name another tween.
  Slot* t = tween.manager_ == this ? Find(tween.id_) : nullptr;
  // Refusing nested tweens gives each tween one parent at most, and refusing started ones keeps
  // its start value from being read too soon.
  if (!t || t->state != State::Running || t->started) {
    log::Error("TweenSequence::", what, ": the tween is not a new, free tween of this scene");
    return;
  }
  t->state = State::Nested;  // leaves running_ at the end of the next Advance
  // Lets killing the tween through its handle end the sequence as well.
  t->parent = sequence;
  Step step;
  step.type = Step::Type::Tween;
  // The first step has nothing to join, so it opens a group.
  step.joined = join && !s->steps.empty();
  step.duration = t->duration;
  step.tween = tween.id_;
  s->steps.push_back(std::move(step));
}

}  // namespace engine
