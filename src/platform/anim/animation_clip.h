// An animation clip, as data: keyframe tracks that move, turn and scale nodes below an
// animator's object, and events that call a named function at given times.
//
// A track names its node by a path of child names relative to the animator's object
// ("Body/ArmL"; empty for the object itself) and animates one local property: position, rotation
// (keys in Euler degrees, the game's convention, turned between by the shortest way, so a full
// spin needs keys less than 180 degrees apart) or scale. Before the first key a track holds the
// first key's value, after the last key the last one.
//
// Times are in seconds from the start of the clip, 0 to `duration`. A looping clip starts over
// at `duration`; a clip that does not loop holds its pose at `duration`. Clips are immutable
// once made and shared by every animator whose controller uses them.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimatedProperty { Position, Rotation, Scale };

// How a track moves from one key to the next.
enum class KeyInterpolation {
  Linear,  // at constant speed
  Smooth,  // easing out of each key and into the next (smoothstep)
  Step     // holding each key's value until the next key
};

struct Keyframe {
  float time = 0.0f;
  // Local position or scale, or Euler angles in degrees.
  glm::vec3 value{0.0f};
};

struct AnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  KeyInterpolation interpolation = KeyInterpolation::Linear;
  // At least one key, in strictly increasing time.
  std::vector<Keyframe> keys;

  // The value at `time` of a position or scale track.
  glm::vec3 SampleVector(float time) const;
  // The rotation at `time` of a rotation track.
  glm::quat SampleRotation(float time) const;
};

struct AnimationEvent {
  float time = 0.0f;
  // Passed to the animator's event receivers (AnimationEventReceiver).
  std::string function;
};

class AnimationClip {
 public:
  // For logs.
  std::string name;
  // Seconds, at least 0.001.
  float duration = 1.0f;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  // In time order (equal times keep their order), each within [0, duration].
  std::vector<AnimationEvent> events;

  // The first reason why the clip cannot be played, naming the field ("tracks[0].keys[2].time:
  // keys must be in increasing time"); empty when it can.
  std::string Problem() const;

  // Reads a clip:
  //   {"duration": 1.0, "loop": false,
  //    "tracks": [{"path": "Body/ArmL", "property": "position" | "rotation" | "scale",
  //                "interpolation": "linear" | "smooth" | "step",
  //                "keys": [{"time": 0, "value": [x, y, z]}, ...]}, ...],
  //    "events": [{"time": 1.0, "function": "OnAnimationOver"}, ...]}
  // "path" left out animates the animator's own object; events may come in any order. Returns
  // null and sets `error` to a message naming the field when the clip is bad; `path` names the
  // clip in that message when it sits inside a larger file ("states[2].clip").
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, std::string& error,
                                                 std::string path = {});
};

}  // namespace engine
