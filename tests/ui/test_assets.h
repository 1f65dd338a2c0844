// Small pieces the screen tests share: the game's own asset files and short sound clips.
#pragma once

#include "platform/audio/audio_clip.h"

#include <memory>
#include <string>
#include <vector>

namespace brick::testing {

// The text of the game's asset `file` (a path under assets/); a test failure when it is missing.
std::string ReadGameAsset(const std::string& file);

// A clip of `seconds` of quiet constant sound named `name`, so that a test can tell which effect
// a voice is playing and when it ends.
std::shared_ptr<const engine::AudioClip> TestClip(std::string name, double seconds);

// One such clip for every sound effect, in the order of the effect ids, each named after its
// effect ("click", "brick", ... "reveal").
std::vector<std::shared_ptr<const engine::AudioClip>> EffectTestClips(double seconds);

}  // namespace brick::testing
