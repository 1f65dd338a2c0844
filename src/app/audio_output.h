// The sound device: plays what the game's mixer mixes.
//
// The device's callback runs on SDL's audio thread and only takes samples out of a SampleRing;
// the main thread mixes (AudioMixer, which touches game objects) and tops the ring up once a
// frame with Pump(). Where no sound device exists, SDL's dummy driver stands in, so the game
// runs the same with or without speakers.
#pragma once

#if BRICK_HAVE_APP

#include "platform/audio/sample_ring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace brick::app {

class AudioOutput {
 public:
  // Opens the default device (or the dummy driver); null (logged) only if even that fails.
  static std::unique_ptr<AudioOutput> Open();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Main thread, once a frame while the game runs: mixes enough samples to keep the device fed
  // for a little more than a frame ahead.
  void Pump();

 private:
  AudioOutput();
  static void Callback(void* self, uint8_t* stream, int bytes);

  uint32_t device_ = 0;
  int deviceSamples_ = 512;
  engine::SampleRing ring_;
  std::vector<float> scratch_;
};

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
