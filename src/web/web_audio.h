// The page's sound output: what the game's mixer mixes each frame, played through Web Audio.
// Until the player's first touch unlocks sound, and while the page is hidden, the frames'
// samples are let go (the mixer's sources move on all the same), as in a run without sound.
#pragma once

#include "platform/audio/audio_mixer.h"

#include <span>

namespace brick::web {

class WebAudio : public engine::AudioSink {
 public:
  // Becomes the output of `mixer` until destroyed; unlocks sound on the page's first touch,
  // click or key.
  explicit WebAudio(engine::AudioMixer& mixer);
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  void Play(std::span<const float> samples) override;
  // True while the browser plays what is queued: unlocked, and the page not hidden.
  bool playing() const;

 private:
  engine::AudioMixer& mixer_;
};

}  // namespace brick::web
