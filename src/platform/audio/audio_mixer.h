// The software mixer: sums every playing AudioSource into mono samples at 44100 Hz.
//
// Each engine context owns one mixer; the sources of its scenes join it while they are enabled
// on an active object. The scene advances it by the frame's time at the end of every step
// (AdvanceTime), so voices finish on time with or without a sound device. With an output
// attached (the windowed front end's sound device), advancing mixes those samples and hands them
// to the output; without one it only moves the sources on. Mixing and advancing move every
// source's play position by the same number of samples. Main thread only.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class AudioSource;

// Where mixed samples go: a sound device, or a test's recorder. Called on the main thread.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Takes the next samples of the mix, in order, at AudioClip::kSampleRate.
  virtual void Play(std::span<const float> samples) = 0;
};

class AudioMixer {
 public:
  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Overwrites `out` with the sum of the next out.size() samples of every playing source,
  // each at its volume, times masterVolume, limited to -1..1; advances them all.
  void Mix(std::span<float> out);
  // Advances every playing source by `frames` samples without producing sound.
  void Advance(size_t frames);
  // Advances by `seconds` of simulated time (at least 0), carrying the part of a sample left
  // over to the next call, so that frames of 1/60 s add up to exactly 44100 samples a second;
  // with an output attached, those samples are mixed and handed to it.
  void AdvanceTime(double seconds);

  // Sends the samples of later AdvanceTime calls to `output` (null: none). The caller keeps the
  // output alive until it detaches it.
  void SetOutput(AudioSink* output) { output_ = output; }

  // Gain over the whole mix, 0..1; 1 by default.
  float masterVolume = 1.0f;

  // Sources enabled on active objects, and how many of them are playing.
  size_t sourceCount() const { return sources_.size(); }
  size_t playingCount() const;

 private:
  friend class AudioSource;
  void Join(AudioSource* source);
  void Leave(AudioSource* source);

  std::vector<AudioSource*> sources_;  // in the order they joined
  double carry_ = 0.0;                 // fraction of a sample owed by AdvanceTime
  AudioSink* output_ = nullptr;
  std::vector<float> scratch_;  // the samples of one AdvanceTime, for the output
};

}  // namespace engine
