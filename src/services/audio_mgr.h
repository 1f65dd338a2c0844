// The sound player: plays the game's short sound effects on a pool of voices, so that effects
// overlap instead of cutting each other off.
//
// Contract:
// - One exists, on an object of the main scene; Instance() is the last one created and reads
//   null once it is gone. The static operations log an error and do nothing without it.
// - The voices are the AudioSource components on the sound player's own object, in their order:
//   those the scene gives it (possibly none), then those it adds. A voice is free when it is not
//   playing; the pool grows by one voice only when every enabled voice is busy, and is never
//   trimmed, so it ends as large as the most effects that ever played at once.
// - PlayEffect reads the player's sound setting on every call: switching sound off suppresses the
//   next effect at once, while effects already playing run to their end. No volume is set here.
// Main thread only.
#pragma once

#include "platform/scene/component.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace brick {

class AudioMgr : public engine::Component {
 public:
  // The sound player of the running scene; null when none exists.
  static AudioMgr* Instance();

  // The clip of each effect, indexed by AudioConst id; set in the scene. An empty slot plays
  // nothing.
  std::vector<std::shared_ptr<const engine::AudioClip>> audioClips;

  void Awake() override;
  void OnDestroy() override;

  // Plays the clip of AudioConst id `effectId` if the sound setting is on. An id without a slot
  // in `audioClips` is logged.
  static void PlayEffect(int effectId);
  // Plays `ac` on a free voice, whatever the sound setting; null plays nothing.
  static void Play(const std::shared_ptr<const engine::AudioClip>& ac);

  // The voices, in pool order. Pointers are valid during the current call.
  std::vector<engine::AudioSource*> voices() const;

 private:
  // The first enabled voice that is not playing, or a new one.
  engine::AudioSource& FreeVoice();
  void PlayOnVoice(const std::shared_ptr<const engine::AudioClip>& ac);
};

}  // namespace brick
