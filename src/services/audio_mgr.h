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
//   next effect at once, while effects already playing run to their end. Effects play at full
//   volume.
// - The music loops on its own voice, on a child object "Music", so it is never one of the
//   effect voices. It follows the sound setting every frame (stopped while sound is off, started
//   from its beginning, fading in, when sound comes back on) and is ducked while any effect plays:
//   its volume eases between musicVolume and musicVolume * duckShare over duckSeconds, so the step
//   never clicks.
// - Laid bricks rise in pitch along a run: a lay that comes within layRunGap seconds of the one
//   before plays one step of a major scale higher than it, up to two octaves; a pause starts
//   the run again at the clip's own pitch.
// Main thread only.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <memory>
#include <vector>

namespace brick {

class AudioMgr : public engine::Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(engine::FieldSet<AudioMgr>& f);

  // The sound player of the running scene; null when none exists.
  static AudioMgr* Instance();

  // The clip of each effect, indexed by AudioConst id; set in the scene. An empty slot plays
  // nothing.
  std::vector<std::shared_ptr<const engine::AudioClip>> audioClips;
  // The looping music track; set in the scene. Null plays none.
  std::shared_ptr<const engine::AudioClip> music;
  // The music's volume, 0..1, and the share of it kept while effects play.
  float musicVolume = 0.5f;
  float duckShare = 0.45f;
  // Seconds over which the music moves between its full and its ducked volume.
  float duckSeconds = 0.15f;
  // Seconds between two laid bricks of one rising run.
  float layRunGap = 0.3f;

  void Awake() override;
  void OnDestroy() override;
  // Follows the sound setting and ducks the music.
  void Update() override;

  // Plays the clip of AudioConst id `effectId` if the sound setting is on, at `pitch` (1 as
  // recorded; see AudioSource::pitch). An id without a slot in `audioClips` is logged.
  static void PlayEffect(int effectId, float pitch = 1.0f);
  // A brick laid as road: AudioLay, one step higher than the last if it continues a run.
  static void PlayLay();
  // The pitch of the `run`-th brick of a run (0 for the first): up a major scale, capped at two
  // octaves.
  static float LayPitch(int run);
  // Plays `ac` on a free voice, whatever the sound setting; null plays nothing.
  static void Play(const std::shared_ptr<const engine::AudioClip>& ac);

  // The voices, in pool order. Pointers are valid during the current call.
  std::vector<engine::AudioSource*> voices() const;
  // The music's voice; null before Awake. Valid during the current call.
  engine::AudioSource* musicVoice() const { return _musicVoice.get(); }

 private:
  // The first enabled voice that is not playing, or a new one.
  engine::AudioSource& FreeVoice();
  void PlayOnVoice(const std::shared_ptr<const engine::AudioClip>& ac, float pitch);
  bool AnyEffectPlaying() const;
  void FollowSoundSetting(engine::AudioSource& voice) const;

  engine::Ref<engine::AudioSource> _musicVoice;
  int _layRun = 0;
  double _lastLayTime = -1.0e9;
};

}  // namespace brick
