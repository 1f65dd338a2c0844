/*
 * Reads the game's real asset files and builds synthetic sound clips for tests, so neither needs a
 * window or a sound device.
 */
#include "ui/test_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace brick::testing {

std::string ReadGameAsset(const std::string& file) {
  std::ifstream in(std::string(BRICK_ASSETS_DIR) + "/" + file);
  std::ostringstream text;
  text << in.rdbuf();
  // ADD_FAILURE marks the test failed but doesn't stop it, so the caller still gets an empty
  // string. An asset that exists but is empty fails too.
  if (text.str().empty()) ADD_FAILURE() << "no game asset " << file;
  return text.str();
}

std::shared_ptr<const engine::AudioClip> TestClip(std::string name, double seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::move(name);
  clip->samples.assign(static_cast<size_t>(seconds * engine::AudioClip::kSampleRate), 0.25f);
  return clip;
}

std::vector<std::shared_ptr<const engine::AudioClip>> EffectTestClips(double seconds) {
  std::vector<std::shared_ptr<const engine::AudioClip>> clips;
  for (const char* name :
       {"click", "brick", "forbid", "win", "lay", "coin", "fall", "lose", "chest", "reveal"})
    clips.push_back(TestClip(name, seconds));
  return clips;
}

}  // namespace brick::testing
