/*
 * Sums the joined sources into one block of samples, or moves them on silently when no output is
 * attached. AdvanceTime turns seconds into whole samples and picks between the two, so playback
 * keeps the same pace either way. Mix clears the block first because sources add to it, and limits
 * only the finished sum.
 */
#include "platform/audio/audio_mixer.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  // A source that stops mid-mix leaves the list untouched (only disabling leaves it).
  for (AudioSource* source : sources_) source->Render(out.data(), out.size());
  float gain = std::clamp(masterVolume, 0.0f, 1.0f);
  for (float& s : out) s = std::clamp(s * gain, -1.0f, 1.0f);
}

void AudioMixer::Advance(size_t frames) {
  for (AudioSource* source : sources_) source->Render(nullptr, frames);
}

void AudioMixer::AdvanceTime(double seconds) {
  // Written this way round so that NaN is turned away too.
  if (!(seconds > 0.0)) return;
  double exact = seconds * AudioClip::kSampleRate + carry_;
  double whole = std::floor(exact);
  // At 1/144 s a frame is 306.25 samples: three calls give 306, the fourth 307.
  carry_ = exact - whole;
  auto frames = static_cast<size_t>(whole);
  if (!output_) {
    Advance(frames);
    return;
  }
  scratch_.resize(frames);
  Mix(scratch_);
  output_->Play(scratch_);
}

size_t AudioMixer::playingCount() const {
  return static_cast<size_t>(std::count_if(sources_.begin(), sources_.end(),
                                           [](const AudioSource* s) { return s->isPlaying(); }));
}

void AudioMixer::Join(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void AudioMixer::Leave(AudioSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace engine
