// The software mixer: sums every playing AudioSource into mono samples at 44100 Hz.
//
// One mixer serves the process (AudioMixer::Instance()), as there is one sound device. Sources
// join it while they are enabled on an active object. The mixer runs on the main thread, between
// frames: the windowed front end mixes as many samples as the sound device is about to need and
// hands them to the device's thread through a SampleRing; runs without a device advance the
// sources by the simulated frame time instead (AdvanceTime), so voices still finish on time.
// Mixing and advancing move every source's play position by the same number of samples.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class AudioSource;

class AudioMixer {
 public:
  static AudioMixer& Instance();

  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Overwrites `out` with the sum of the next out.size() samples of every playing source,
  // each at its volume, times masterVolume, limited to -1..1; advances them all.
  void Mix(std::span<float> out);
  // Advances every playing source by `frames` samples without producing sound.
  void Advance(size_t frames);
  // Advances by `seconds` of simulated time (at least 0), carrying the part of a sample left
  // over to the next call, so that frames of 1/60 s add up to exactly 44100 samples a second.
  void AdvanceTime(double seconds);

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
};

}  // namespace engine
