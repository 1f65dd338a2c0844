/*
 * Reads animation clips from JSON, checks them and samples their tracks at a given time. FromJson
 * reads the duration first, then the tracks and events against it, sorts the events and has
 * Problem check the result. The first error ends the load with a null clip and a message in the
 * caller's string. Both samplers rely on FindSegment, which needs the non-empty, strictly
 * increasing keys that Problem checks for; a track built in code must meet the same rules before
 * it is sampled.
 */
#include "platform/anim/animation_clip.h"

#include "platform/log/log.h"
#include "platform/render/json_fields.h"
#include "platform/scene/euler.h"

#include <glm/common.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Used by both FromJson and Problem, so parsed clips and clips built in code meet the same
// minimum.
constexpr float kMinDuration = 0.001f;

constexpr JsonEnumName<AnimatedProperty> kPropertyNames[] = {
    {"position", AnimatedProperty::Position},
    {"rotation", AnimatedProperty::Rotation},
    {"scale", AnimatedProperty::Scale}};

constexpr JsonEnumName<KeyInterpolation> kInterpolationNames[] = {
    {"linear", KeyInterpolation::Linear},
    {"smooth", KeyInterpolation::Smooth},
    {"step", KeyInterpolation::Step}};

// The keys around `time` and how far between them it lies, 0 to 1, after the interpolation's
// easing. Before the first key both are the first; after the last, both the last.
struct Segment {
  const Keyframe* from;
  const Keyframe* to;
  float t;
};

Segment FindSegment(const AnimationTrack& track, float time) {
  const auto& keys = track.keys;
  // Times outside the keys hold the nearest end value. Handling both ends here also leaves the
  // search below with a key on either side.
  if (time <= keys.front().time) return {&keys.front(), &keys.front(), 0.0f};
  if (time >= keys.back().time) return {&keys.back(), &keys.back(), 0.0f};
  // Finds the first key later than `time`, so a time exactly on a key starts that key's segment.
  // With keys at 0, 1 and 2, time 1 gives the keys at 1 and 2 with t = 0.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  // Strictly increasing key times keep this divisor above zero.
  float t = (time - a.time) / (b.time - a.time);
  switch (track.interpolation) {
    case KeyInterpolation::Linear:
      break;
    case KeyInterpolation::Smooth:
      // Eases in and out with no slope at either key: 0.25 becomes 0.15625, while 0.5 stays 0.5.
      t = t * t * (3.0f - 2.0f * t);
      break;
    case KeyInterpolation::Step:
      // Holds the earlier key's value until the next key's time is reached.
      t = 0.0f;
      break;
  }
  return {&a, &b, t};
}

bool ReadKey(const nlohmann::json& json, std::string path, float duration, Keyframe& key,
             std::string& error) {
  JsonFields f(json, std::move(path), error);
  f.RejectUnknown({"time", "value"});
  f.Require({"time", "value"});
  f.ReadFloat("time", key.time, 0.0f, duration);
  f.ReadVec3("value", key.value);
  return f.ok();
}

bool ReadTrack(const nlohmann::json& json, std::string path, float duration, AnimationTrack& track,
               std::string& error) {
  JsonFields f(json, std::move(path), error);
  f.RejectUnknown({"path", "property", "interpolation", "keys"});
  f.Require({"property", "keys"});
  f.ReadString("path", track.path);
  f.ReadEnum<AnimatedProperty>("property", track.property, kPropertyNames);
  f.ReadEnum<KeyInterpolation>("interpolation", track.interpolation, kInterpolationNames);
  const nlohmann::json* keys = f.Array("keys");
  // Must pass before the loop, which dereferences `keys` without a null test.
  if (!f.ok()) return false;
  for (size_t i = 0; i < keys->size(); ++i) {
    Keyframe key;
    if (!ReadKey((*keys)[i], f.ElementPath("keys", i), duration, key, error)) return false;
    track.keys.push_back(key);
  }
  return true;
}

bool ReadEvent(const nlohmann::json& json, std::string path, float duration, AnimationEvent& event,
               std::string& error) {
  JsonFields f(json, std::move(path), error);
  f.RejectUnknown({"time", "function"});
  f.Require({"time", "function"});
  f.ReadFloat("time", event.time, 0.0f, duration);
  f.ReadString("function", event.function);
  return f.ok();
}

}  // namespace

glm::vec3 AnimationTrack::SampleVector(float time) const {
  Segment s = FindSegment(*this, time);
  return glm::mix(s.from->value, s.to->value, s.t);
}

glm::quat AnimationTrack::SampleRotation(float time) const {
  Segment s = FindSegment(*this, time);
  // Blends as quaternions, which takes the shorter arc: keys three quarters of a turn apart about
  // one axis are joined by a quarter turn the other way.
  return glm::slerp(EulerToQuat(s.from->value), EulerToQuat(s.to->value), s.t);
}

std::string AnimationClip::Problem() const {
  // Written as a negated comparison so that NaN fails too; the second test rejects infinity.
  if (!(duration >= kMinDuration) || !std::isfinite(duration))
    return Concat("duration: must be at least ", kMinDuration);
  for (size_t i = 0; i < tracks.size(); ++i) {
    const auto& keys = tracks[i].keys;
    std::string track = Concat("tracks[", i, "]");
    if (keys.empty()) return track + ".keys: needs at least one key";
    for (size_t k = 0; k < keys.size(); ++k) {
      std::string key = Concat(track, ".keys[", k, "].time: ");
      if (!(keys[k].time >= 0.0f && keys[k].time <= duration))
        return key + "must be within the clip's duration";
      // Equal times are refused as well, since they would make a segment of zero length.
      if (k > 0 && !(keys[k].time > keys[k - 1].time))
        return key + "keys must be in increasing time";
    }
  }
  for (size_t i = 0; i < events.size(); ++i) {
    std::string event = Concat("events[", i, "]");
    if (!(events[i].time >= 0.0f && events[i].time <= duration))
      return event + ".time: must be within the clip's duration";
    // Unlike keys, events may share a time.
    if (i > 0 && events[i].time < events[i - 1].time)
      return event + ".time: events must be in time order";
    if (events[i].function.empty()) return event + ".function: missing";
  }
  return {};
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json,
                                                       std::string& error, std::string path) {
  error.clear();
  auto clip = std::make_shared<AnimationClip>();
  JsonFields f(json, path, error);
  f.RejectUnknown({"duration", "loop", "tracks", "events"});
  f.Require({"duration"});
  // Read before the tracks and events, whose times use it as their upper limit.
  f.ReadFloat("duration", clip->duration, kMinDuration);
  f.ReadBool("loop", clip->loop);
  const nlohmann::json* tracks = f.Array("tracks");
  const nlohmann::json* events = f.Array("events");
  if (!f.ok()) return nullptr;
  // A clip may have no tracks or events; the null tests here and in the next loop then skip the
  // reading.
  for (size_t i = 0; tracks && i < tracks->size(); ++i) {
    AnimationTrack track;
    if (!ReadTrack((*tracks)[i], f.ElementPath("tracks", i), clip->duration, track, error))
      return nullptr;
    clip->tracks.push_back(std::move(track));
  }
  for (size_t i = 0; events && i < events->size(); ++i) {
    AnimationEvent event;
    if (!ReadEvent((*events)[i], f.ElementPath("events", i), clip->duration, event, error))
      return nullptr;
    clip->events.push_back(std::move(event));
  }
  // Events may be listed in any order in the file. The stable sort keeps file order for equal
  // times: 0.5, 0.2, 0.5 becomes 0.2, then the first 0.5, then the second.
  std::stable_sort(
      clip->events.begin(), clip->events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // What is left to check (the order of keys) is named in the file's own order.
  if (std::string problem = clip->Problem(); !problem.empty()) {
    // Problem names fields relative to the clip, so the clip's own path is added here.
    error = f.FieldPath(problem);
    return nullptr;
  }
  return clip;
}

}  // namespace engine
