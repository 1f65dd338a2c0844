/*
 * Plays one clip at a time as a voice that the mixer pulls samples from. Enabling joins the mixer
 * and disabling stops the voice and leaves it; in between, Play sets the clip and Render moves a
 * fractional position through it. Samples come from the decoded clip or, for a streamed one, from
 * a ClipStream made for that playing.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_clip_field.h"
#include "platform/audio/audio_mixer.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/resources/field_set.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace engine {

void AudioSource::Describe(FieldSet<AudioSource>& f) {
  f.Field("clip", &AudioSource::clip);
  f.Field("loop", &AudioSource::loop);
  f.Field("volume", &AudioSource::volume);
  f.Field("pitch", &AudioSource::pitch);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    log::Warning("AudioSource on ", gameObject().name(), ": cannot play a disabled source");
    return;
  }
  if (!clip) {
    log::Warning("AudioSource on ", gameObject().name(), ": Play() without a clip");
    return;
  }
  // The refusals above leave a sound that is already playing alone; from here on it restarts from
  // sample 0.
  Stop();
  if (clip->size() == 0) return;  // nothing to hear: done at once
  // A shared reference of its own: changing `clip` later does not disturb this playing, and the
  // bytes stream_ reads stay alive.
  playing_ = clip;
  if (clip->streamed()) stream_ = std::make_unique<ClipStream>(*clip);
}

void AudioSource::Stop() {
  // The stream goes first, as it reads from the clip playing_ holds.
  stream_.reset();
  playing_ = nullptr;
  position_ = 0.0;
}

double AudioSource::time() const {
  if (!playing_) return 0.0;
  return position_ / AudioClip::kSampleRate;
}

void AudioSource::OnEnable() {
  scene().context().mixer().Join(this);
}

void AudioSource::OnDisable() {
  Stop();
  scene().context().mixer().Leave(this);
}

void AudioSource::Render(float* out, size_t frames) {
  const float gain = std::clamp(volume, 0.0f, 1.0f);
  const double step = std::clamp(pitch, kMinPitch, kMaxPitch);
  for (size_t i = 0; i < frames && playing_; ++i) {
    const size_t size = playing_->size();
    // Linear between the two samples around the position: exact at pitch 1, where it always
    // falls on a sample. A looping clip wraps to its start for the second one.
    auto at = static_cast<size_t>(position_);
    auto t = static_cast<float>(position_ - static_cast<double>(at));
    size_t next = at + 1 < size ? at + 1 : (loop ? 0 : at);
    if (out) {
      float first = SampleAt(at);
      out[i] += (first + (SampleAt(next) - first) * t) * gain;
    }
    position_ += step;
    if (position_ < static_cast<double>(size)) continue;
    if (loop) {
      position_ -= static_cast<double>(size);
      // One subtraction is not enough when a step is longer than a very short clip; starting at 0
      // keeps the next index in range.
      if (position_ >= static_cast<double>(size)) position_ = 0.0;
    } else {
      Stop();
    }
  }
}

float AudioSource::SampleAt(size_t index) {
  return stream_ ? stream_->At(index) : playing_->samples[index];
}

}  // namespace engine
