// A voice that plays a sound clip: the component the game's sound player keeps a pool of.
//
// Play() starts the clip from its beginning; the source is then playing until the clip has
// been played out (unless it loops) or Stop() is called. The source joins the mixer of its
// scene's engine context, and its play position advances only as that mixer mixes or advances
// (each scene step advances it by the frame's time), so isPlaying() turns false once the clip's
// samples have all been mixed.
//
// A source plays while it is enabled on an active object: Play() on a disabled source is
// logged and ignored, and disabling or destroying a source stops it. Main thread only.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

#include <cstddef>
#include <memory>

namespace engine {

class AudioSource : public Component {
 public:
  // The fields templates may set; the component list registers them.
  static void Describe(FieldSet<AudioSource>& f);

  // The clip the next Play() starts. Changing it does not affect a clip already playing.
  std::shared_ptr<const AudioClip> clip;
  // Starts again from the beginning after the end, until stopped.
  bool loop = false;
  // Gain, 0 (silent) to 1 (as recorded); values outside are taken as the nearer end.
  float volume = 1.0f;
  // Playback rate: 1 plays as recorded, 2 an octave up and twice as fast. Read as the clip
  // plays, so a change bends a clip already playing; taken within kMinPitch..kMaxPitch.
  float pitch = 1.0f;
  static constexpr float kMinPitch = 0.25f;
  static constexpr float kMaxPitch = 4.0f;

  // Starts `clip` from its beginning (restarting it if it was playing). Without a clip, or on a
  // disabled source, logs a warning and does nothing.
  void Play();
  // Stops at once; the next Play() starts from the beginning again.
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  // Seconds into the clip being played; 0 when stopped.
  double time() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioMixer;

  // Adds the next `frames` samples at this source's gain into `out` (null: only advances) and
  // moves the play position; stops at the end of a clip that does not loop.
  void Render(float* out, size_t frames);

  // Sample `index` of the clip being played.
  float SampleAt(size_t index);

  std::shared_ptr<const AudioClip> playing_;
  std::unique_ptr<ClipStream> stream_;  // while a streamed clip plays
  double position_ = 0.0;  // in samples of playing_; between two samples at another pitch
};

}  // namespace engine
