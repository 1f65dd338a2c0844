// The sound device: plays what the game's mixer mixes.
//
// The device's callback runs on SDL's audio thread and only takes samples out of a SampleRing;
// the main thread mixes (AudioMixer, which touches game objects) as the scene steps, and the
// mixer hands each frame's samples to this output, which puts them on the ring. Where no sound
// device exists, SDL's dummy driver stands in, so the game runs the same with or without
// speakers.
#pragma once

#if BRICK_HAVE_APP

#include "platform/audio/audio_mixer.h"
#include "platform/audio/sample_ring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace brick::app {

class AudioOutput : public engine::AudioSink {
 public:
  // Opens the default device (or the dummy driver) and becomes the output of `mixer` until it is
  // destroyed; null (logged) only if even the dummy driver fails. The mixer outlives it.
  static std::unique_ptr<AudioOutput> Open(engine::AudioMixer& mixer);
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Main thread: queues the mixer's next samples for the device.
  void Play(std::span<const float> samples) override;

 private:
  explicit AudioOutput(engine::AudioMixer& mixer);
  static void Callback(void* self, uint8_t* stream, int bytes);

  engine::AudioMixer& mixer_;
  uint32_t device_ = 0;
  int deviceSamples_ = 512;
  engine::SampleRing ring_;
  std::vector<float> silence_;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
