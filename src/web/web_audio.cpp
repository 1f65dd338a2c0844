#include "web/web_audio.h"

extern "C" {
void brick_audio_install();
double brick_audio_ahead();
void brick_audio_queue(const float* samples, int count);
}

namespace brick::web {
namespace {

// Sound queued ahead of the speaker is held to this: the bot's fast play steps many frames per
// animation frame, and a queue that grew with it would play long after the picture.
constexpr double kMostQueuedSeconds = 0.25;

}  // namespace

WebAudio::WebAudio(engine::AudioMixer& mixer) : mixer_(mixer) {
  brick_audio_install();
  mixer_.SetOutput(this);
}

WebAudio::~WebAudio() {
  mixer_.SetOutput(nullptr);
}

bool WebAudio::playing() const {
  return brick_audio_ahead() >= 0.0;
}

void WebAudio::Play(std::span<const float> samples) {
  double ahead = brick_audio_ahead();
  if (ahead < 0.0 || ahead > kMostQueuedSeconds || samples.empty()) return;
  brick_audio_queue(samples.data(), static_cast<int>(samples.size()));
}

}  // namespace brick::web
