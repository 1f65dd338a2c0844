#if BRICK_HAVE_APP

#include "app/audio_output.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/log/log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <span>

namespace brick::app {
namespace {

// Samples kept queued ahead of the device: about 46 ms, enough to ride over a slow frame
// without making effects late to the eye.
constexpr size_t kQueuedSamples = 2048;

// Starts SDL audio on the system's driver, or on the silent dummy driver where there is no
// sound card (a server, a container, a virtual display).
bool StartAudio(bool dummy) {
  if (dummy || !std::filesystem::exists("/dev/snd")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

uint32_t OpenDevice(AudioOutput* owner, SDL_AudioSpec& have,
                    void (*callback)(void*, uint8_t*, int)) {
  SDL_AudioSpec want{};
  want.freq = engine::AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = callback;
  want.userdata = owner;
  // SDL converts to whatever the device wants; we always hand it mono floats at 44100 Hz.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

AudioOutput::AudioOutput(engine::AudioMixer& mixer) : mixer_(mixer), ring_(8192) {}

std::unique_ptr<AudioOutput> AudioOutput::Open(engine::AudioMixer& mixer) {
  std::unique_ptr<AudioOutput> self(new AudioOutput(mixer));
  SDL_AudioSpec have{};
  if (StartAudio(false)) self->device_ = OpenDevice(self.get(), have, &AudioOutput::Callback);
  if (self->device_ == 0) {
    engine::log::Warning("audio: no sound device (", SDL_GetError(), "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (StartAudio(true)) self->device_ = OpenDevice(self.get(), have, &AudioOutput::Callback);
  }
  if (self->device_ == 0) {
    engine::log::Error("audio: even the silent driver failed: ", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  self->deviceSamples_ = have.samples;
  SDL_PauseAudioDevice(self->device_, 0);
  mixer.SetOutput(self.get());
  return self;
}

AudioOutput::~AudioOutput() {
  mixer_.SetOutput(nullptr);
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
  auto* out = reinterpret_cast<float*>(stream);
  size_t count = static_cast<size_t>(bytes) / sizeof(float);
  size_t got = static_cast<AudioOutput*>(self)->ring_.Pop(std::span(out, count));
  std::fill(out + got, out + count, 0.0f);  // an empty queue plays silence
}

void AudioOutput::Play(std::span<const float> samples) {
  // At the start, and after a stall that let the device run dry, a short silence goes first, so
  // that the next slow frame does not starve it again at once.
  size_t target = kQueuedSamples + static_cast<size_t>(deviceSamples_);
  if (ring_.size() < static_cast<size_t>(deviceSamples_) && samples.size() < target) {
    silence_.assign(target - samples.size(), 0.0f);
    ring_.Push(silence_);
  }
  ring_.Push(samples);
}

}  // namespace brick::app

#endif  // BRICK_HAVE_APP
