// The tweens of a scene: position, rotation and value tweens, and sequences of intervals,
// callbacks and tweens. They carry every delayed action of the game and its scripted moves.
//
// Contract:
// - Owner. Every tween and sequence has an owner object: the node it moves, or the object of
//   the component that started it. It is held by a weak handle. From the moment the owner is
//   marked for destruction (GameObject::destroyPending) or is gone, the tween dies silently: no
//   further value is written and no later step, callback or OnComplete runs. A tween whose
//   owner is destroyed by one of its own callbacks stops right after that callback. An owner
//   that is merely inactive does not stop its tweens.
// - Time. Only Advance(dt) moves tweens; the scene calls it at step 5 of the frame loop with
//   the clamped frame time. Nothing reads a wall clock, so the same frame times give the same
//   run. A tween made outside Advance gets the whole dt of the next Advance (one made in
//   Update moves in the same frame); a tween made inside Advance (in a callback) first moves
//   in the next Advance. Tweens advance in creation order.
// - Step timing. A tween or step ends in the Advance in which the time summed over its
//   Advances reaches its end (>=, within one part in a million, so that a fixed float frame
//   time such as 0.02 s, summed, ends a 2 s interval on frame 100, not 101). The time left
//   over carries into the next step of a sequence in the same Advance, so several steps may
//   end, and several callbacks run, in one Advance, and timing on a fixed frame time is exact
//   to the frame. A callback runs as soon as the sequence's summed time reaches its place:
//   interval 0.05 s then a callback, at dt 0.02 s, runs the callback in the third Advance.
//   A tween of duration 0 writes its end value in its first Advance.
// - Ends. On completion the exact end value is written, then OnComplete runs. Kill (by handle
//   or KillTweensOf) stops a tween where it is: no end value, no OnComplete.
// - Sequences. A tween appended to a sequence belongs to it: it waits for its step, and if it
//   dies (killed, or its owner destroyed) the sequence dies with it, and the other way round.
// - Spaces. MoveTo works on the owner's world position and RotateTo on its world rotation;
//   the start is read when the tween first advances, so a tween appended to a sequence starts
//   from wherever its node is when its step begins.
//
// Handles (Tween, TweenSequence) are ids with generations: safe to keep after the tween ends.
// Callbacks may create, kill and build tweens freely; all run on the main thread.
#pragma once

#include "platform/scene/ref.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_sequence.h"
#include "platform/tween/value_track.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Scene;
class GameObject;

class TweenManager {
 public:
  explicit TweenManager(Scene& scene);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Moves `owner` from its world position to `worldTarget` over `duration` seconds (0 or more).
  // Returns an empty handle, after logging, for a null owner, an owner of another scene, or a
  // negative or non-finite duration; the same holds for RotateTo and To.
  Tween MoveTo(GameObject* owner, const glm::vec3& worldTarget, float duration);
  // Turns `owner` from its world rotation to the world Euler angles `eulerDegrees` (z, then x,
  // then y) over `duration` seconds, each axis the short way: the per-axis difference between
  // the start angles (as read back, each in [0, 360)) and the target is wrapped into
  // [-180, 180) and blended linearly through the ease. From yaw 350 to 10 goes through 0; a
  // difference of exactly 180 turns the negative way.
  Tween RotateTo(GameObject* owner, const glm::vec3& eulerDegrees, float duration);
  // Drives a value from getter() (read on the first advance) to `end` over `duration` seconds,
  // writing start + (end - start) * eased through setter(value) on every advance. T is float or
  // a glm float vector. `owner` bounds the life of the tween: make it the object whose data the
  // getter and setter reach.
  template <TweenValue T, TweenGetter<T> Getter, TweenSetter<T> Setter>
  Tween To(GameObject* owner, Getter getter, Setter setter, const T& end, float duration) {
    return StartValue(owner,
                      std::make_unique<ValueTrackOf<T, Getter, Setter>>(std::move(getter),
                                                                        std::move(setter), end),
                      duration);
  }
  // A new, empty sequence owned by `owner`; add its steps before the next Advance. An empty
  // handle, after logging, for a null owner or one of another scene.
  TweenSequence Sequence(GameObject* owner);

  // Kills, without completing, every tween and sequence whose owner is `owner` (not its
  // children's). A sequence that a killed tween was appended to dies with it. Returns how many
  // tweens and sequences owned by `owner` were killed.
  int KillTweensOf(const GameObject* owner);

  // Advances every running tween and sequence by `dt` seconds (0 or more) and runs their
  // callbacks. Called by the frame loop only.
  void Advance(float dt);

  // Tweens and sequences still running or waiting in a sequence, for tests and benchmarks.
  size_t activeCount() const { return activeCount_; }

 private:
  friend class Tween;
  friend class TweenSequence;

  enum class Kind : uint8_t { Position, Rotation, Value, Sequence };
  enum class State : uint8_t { Free, Running, Nested, Dead };

  struct Step {
    enum class Type : uint8_t { Interval, Callback, Tween };
    Type type = Type::Interval;
    bool joined = false;  // starts with the step before it
    bool done = false;
    float duration = 0.0f;
    std::function<void()> callback;
    TweenId tween;
  };

  struct Slot {
    uint32_t generation = 0;
    State state = State::Free;
    Kind kind = Kind::Position;
    Ease ease = Ease::OutQuad;
    bool started = false;
    float duration = 0.0f;
    double time = 0.0;  // seconds advanced so far
    Ref<GameObject> owner;
    // Position and rotation: start, target - start (rotation: wrapped per axis), exact target.
    glm::vec3 from{0.0f};
    glm::vec3 change{0.0f};
    glm::vec3 target{0.0f};
    std::unique_ptr<ValueTrack> value;
    std::function<void()> onComplete;
    // Sequences: the steps, the first step not yet ended, and when its group began.
    std::vector<Step> steps;
    size_t nextStep = 0;
    double groupStart = 0.0;
    // Tweens appended to a sequence: that sequence.
    TweenId parent;
  };

  // Slots live in fixed chunks so that references stay valid while callbacks add tweens.
  static constexpr uint32_t kChunkBits = 8;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;

  Tween StartValue(GameObject* owner, std::unique_ptr<ValueTrack> track, float duration);
  Tween StartTransformTween(GameObject* owner, Kind kind, const glm::vec3& target, float duration,
                            const char* what);
  bool CheckOwner(const GameObject* owner, const char* what) const;
  uint32_t Allocate(GameObject* owner, Kind kind, float duration);
  void Release(uint32_t index);
  Slot& At(uint32_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
  const Slot& At(uint32_t index) const {
    return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
  }
  // The slot of a live tween or sequence with that id, or null.
  Slot* Find(TweenId id);
  const Slot* Find(TweenId id) const;
  TweenId IdOf(uint32_t index) const { return {index, At(index).generation}; }
  static GameObject* LiveOwner(const Slot& slot);

  void Kill(uint32_t index);
  void Complete(uint32_t index);
  // Advances tween `index` to `time` seconds after its start; false once it ended or died.
  bool RunTween(uint32_t index, double time);
  void StartTrack(Slot& slot, GameObject& owner);
  void ApplyTrack(Slot& slot, GameObject& owner, bool atEnd);
  void RunSequence(uint32_t index);
  // Runs step `k` of sequence `index` at `local` seconds into its group; false if the
  // sequence died.
  bool RunStep(uint32_t index, size_t k, double local, bool groupEnded);

  // Handle operations.
  bool IsActive(TweenId id) const { return Find(id) != nullptr; }
  void Kill(TweenId id);
  void SetEase(TweenId id, Ease ease);
  void SetOnComplete(TweenId id, std::function<void()> fn);
  // The sequence `id` if steps may still be added to it, else null (logging misuse).
  Slot* OpenSequence(TweenId id, const char* what);
  void AppendInterval(TweenId sequence, float seconds);
  void AppendCallback(TweenId sequence, std::function<void()> fn);
  void AppendTween(TweenId sequence, const Tween& tween, bool join);

  Scene& scene_;
  std::vector<std::unique_ptr<Slot[]>> chunks_;
  uint32_t slotCount_ = 0;          // slots ever handed out; all below are in some state
  std::vector<uint32_t> free_;      // released slots, reused first
  std::vector<uint32_t> running_;   // top-level tweens and sequences, creation order
  std::vector<uint32_t> starting_;  // made during Advance; join running_ after it
  std::vector<uint32_t> finished_;  // dead; released at the end of the next Advance
  size_t activeCount_ = 0;
  bool advancing_ = false;
};

}  // namespace engine
