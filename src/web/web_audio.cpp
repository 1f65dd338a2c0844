#include "web/web_audio.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

#include <cmath>
#include <cstddef>

extern "C" {
void brick_audio_install();
double brick_audio_ahead();
void brick_audio_queue(const float* samples, int count);
}

namespace brick::web {
namespace {

// Sound queued ahead of the speaker: enough to ride over a slow animation frame (a phone's
// browser drops to 30 fps at times) without making effects late to the eye.
constexpr double kQueuedSeconds = 0.1;

}  // namespace

WebAudio::WebAudio() {
  brick_audio_install();
}

bool WebAudio::playing() const {
  return brick_audio_ahead() >= 0.0;
}

void WebAudio::Pump(double seconds) {
  engine::AudioMixer& mixer = engine::AudioMixer::Instance();
  double ahead = brick_audio_ahead();
  if (ahead < 0.0) {
    mixer.AdvanceTime(seconds);
    return;
  }
  if (ahead >= kQueuedSeconds) return;
  auto count = static_cast<size_t>(
      std::ceil((kQueuedSeconds - ahead) * static_cast<double>(engine::AudioClip::kSampleRate)));
  scratch_.resize(count);
  mixer.Mix(scratch_);
  brick_audio_queue(scratch_.data(), static_cast<int>(count));
}

}  // namespace brick::web
