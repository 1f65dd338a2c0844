#include "platform/audio/audio_source.h"

#include "platform/audio/audio_clip_field.h"
#include "platform/audio/audio_mixer.h"
#include "platform/log/log.h"
#include "platform/resources/component_registry.h"
#include "platform/scene/game_object.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(engine::AudioSource, "AudioSource",
                          [](engine::FieldSet<engine::AudioSource>& f) {
                            f.Field("clip", &engine::AudioSource::clip);
                            f.Field("loop", &engine::AudioSource::loop);
                            f.Field("volume", &engine::AudioSource::volume);
                          });

namespace engine {

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    log::Warning("AudioSource on ", gameObject().name(), ": cannot play a disabled source");
    return;
  }
  if (!clip) {
    log::Warning("AudioSource on ", gameObject().name(), ": Play() without a clip");
    return;
  }
  playing_ = clip;
  position_ = 0;
  if (playing_->samples.empty()) playing_ = nullptr;  // nothing to hear: done at once
}

void AudioSource::Stop() {
  playing_ = nullptr;
  position_ = 0;
}

double AudioSource::time() const {
  if (!playing_) return 0.0;
  return static_cast<double>(position_) / AudioClip::kSampleRate;
}

void AudioSource::OnEnable() {
  AudioMixer::Instance().Join(this);
}

void AudioSource::OnDisable() {
  Stop();
  AudioMixer::Instance().Leave(this);
}

void AudioSource::Render(float* out, size_t frames) {
  float gain = std::clamp(volume, 0.0f, 1.0f);
  size_t done = 0;
  while (playing_ && done < frames) {
    const std::vector<float>& samples = playing_->samples;
    size_t take = std::min(frames - done, samples.size() - position_);
    if (out) {
      for (size_t i = 0; i < take; ++i) out[done + i] += samples[position_ + i] * gain;
    }
    done += take;
    position_ += take;
    if (position_ < samples.size()) continue;
    if (loop) {
      position_ = 0;
    } else {
      Stop();
    }
  }
}

}  // namespace engine
