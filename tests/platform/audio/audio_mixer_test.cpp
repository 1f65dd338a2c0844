/*
 * Plays AudioSource components through the mixer of their scene's context and compares the samples
 * that come out. Sources join the mix with Play and leave it when they play out, are stopped, are
 * disabled or are destroyed. Mix writes the next samples, while Advance and AdvanceTime move the
 * same play positions without producing any. The SampleRing tests stand apart: they check the
 * queue that passes samples from one thread to another.
 */
#include "platform/audio/audio_mixer.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/sample_ring.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A clip of one repeated value makes the mix easy to read: the level of an output sample tells
// which sources were in it and at what volume.
std::shared_ptr<const AudioClip> Constant(float value, size_t samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "test";
  clip->samples.assign(samples, value);
  return clip;
}

// A scene with voices on one object, as the game's sound player keeps them.
class AudioMixerTest : public ::testing::Test {
 protected:
  // Every call adds another source to the same object, so voices from earlier in a test stay
  // registered with the mixer unless they are disabled.
  AudioSource* AddVoice(std::shared_ptr<const AudioClip> clip, float volume = 1.0f) {
    auto* source = voices_->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->volume = volume;
    return source;
  }
  std::vector<float> Mix(size_t n) {
    std::vector<float> out(n, 123.0f);  // Mix must overwrite, not add to, what is there
    mixer().Mix(out);
    return out;
  }
  AudioMixer& mixer() { return scene_.context().mixer(); }

  Scene scene_;
  // Initialised from scene_, so it has to be declared after it.
  GameObject* voices_ = scene_.CreateObject("AudioMgr");
};

TEST_F(AudioMixerTest, SumsPlayingSourcesAtTheirVolumesUntilEachPlaysOut) {
  AudioSource* a = AddVoice(Constant(0.25f, 100));
  AudioSource* b = AddVoice(Constant(0.5f, 50), 0.5f);
  AudioSource* idle = AddVoice(Constant(0.9f, 100));
  a->Play();
  b->Play();
  EXPECT_EQ(mixer().playingCount(), 2u);

  // The first 50 samples hold 0.25 + 0.5 * 0.5 = 0.5. Then b runs out and 0.25 is left; the idle
  // source, which was not started, adds nothing.
  std::vector<float> first = Mix(80);
  EXPECT_THAT(std::vector<float>(first.begin(), first.begin() + 50), ::testing::Each(0.5f));
  EXPECT_THAT(std::vector<float>(first.begin() + 50, first.end()), ::testing::Each(0.25f));
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  EXPECT_FALSE(idle->isPlaying());
  EXPECT_DOUBLE_EQ(a->time(), 80.0 / 44100.0);

  // Source a has 20 of its 100 samples left, and the rest of the buffer must be filled with
  // silence.
  std::vector<float> second = Mix(40);
  EXPECT_THAT(std::vector<float>(second.begin(), second.begin() + 20), ::testing::Each(0.25f));
  EXPECT_THAT(std::vector<float>(second.begin() + 20, second.end()), ::testing::Each(0.0f));
  EXPECT_FALSE(a->isPlaying());
  // Playing out sets the position back to the beginning.
  EXPECT_EQ(a->time(), 0.0);
}

// A ramp 0, 1, 2, ... shows where each output sample was read: at pitch p the n-th output is
// the clip at n * p, between samples by a straight line, and the clip ends after size / p.
TEST_F(AudioMixerTest, PitchReadsTheClipFasterOrSlowerBetweenItsSamples) {
  auto ramp = std::make_shared<AudioClip>();
  // Eighths are exact in floating point and keep the ramp below 1, where the mixer's limit would
  // flatten it.
  for (int i = 0; i < 8; ++i) ramp->samples.push_back(static_cast<float>(i) / 8.0f);
  struct Case {
    float pitch;
    std::vector<float> heard;  // in eighths
  };
  const std::vector<Case> cases = {
      {1.0f, {0, 1, 2, 3, 4, 5, 6, 7, 0, 0}},
      {2.0f, {0, 2, 4, 6, 0, 0, 0, 0, 0, 0}},
      {0.5f, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f}},
      {100.0f, {0, 4, 0, 0, 0, 0, 0, 0, 0, 0}},  // taken as the highest pitch, 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource* voice = AddVoice(ramp);
    voice->pitch = c.pitch;
    voice->Play();
    std::vector<float> out = Mix(c.heard.size());
    for (float& v : out) v *= 8.0f;
    EXPECT_THAT(out, ::testing::Pointwise(::testing::FloatNear(1e-5f), c.heard));
    voice->Stop();
    // Takes the voice out before the next case. At pitch 0.5 ten outputs reach only sample 5 of 8,
    // so it would still be sounding.
    voice->SetEnabled(false);
  }
}

TEST_F(AudioMixerTest, LoopingClipWrapsAndKeepsPlayingUntilStopped) {
  auto ramp = std::make_shared<AudioClip>();
  ramp->samples = {0.0f, 0.1f, 0.2f, 0.3f};
  AudioSource* voice = AddVoice(ramp);
  voice->loop = true;
  voice->Play();
  EXPECT_THAT(Mix(10),
              ::testing::ElementsAre(0.0f, 0.1f, 0.2f, 0.3f, 0.0f, 0.1f, 0.2f, 0.3f, 0.0f, 0.1f));
  // Three seconds pass without a mix, thousands of times round the four-sample loop, and the voice
  // must still be playing.
  mixer().Advance(44100 * 3);
  EXPECT_TRUE(voice->isPlaying());
  voice->Stop();
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_THAT(Mix(3), ::testing::Each(0.0f));
}

// A streamed clip sounds as the same file decoded whole: through the end and round a loop, at
// pitch 1 and between samples, from the start and after advancing without a mix (a seek).
TEST_F(AudioMixerTest, StreamedClipMixesAsTheWholeDecode) {
  for (const char* file : {"Sound/music.ogg", "Sound/coin.ogg"}) {
    std::optional<std::string> bytes = Resources::content().Read(file);
    // The skip returns from the test at once, so a missing first file leaves the second one
    // untried too.
    if (!bytes) GTEST_SKIP() << "no " << file << " among the assets";
    std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    std::string error;
    // The last argument decides between the two forms: this large value gives a clip decoded whole
    // and 0.0 below gives a streamed one, as the assertions check.
    std::shared_ptr<const AudioClip> whole = AudioClip::FromOgg(view, error, 1.0e9);
    std::shared_ptr<const AudioClip> streamed = AudioClip::FromOgg(view, error, 0.0);
    ASSERT_TRUE(whole && streamed) << file << ": " << error;
    ASSERT_TRUE(streamed->streamed() && !whole->streamed()) << file;
    ASSERT_EQ(streamed->size(), whole->size()) << file;
    for (float pitch : {1.0f, 1.37f}) {
      for (size_t skipped : {size_t{0}, whole->size() / 3}) {
        auto mixOf = [&](std::shared_ptr<const AudioClip> clip) {
          AudioSource* voice = AddVoice(std::move(clip));
          voice->loop = true;
          voice->pitch = pitch;
          voice->Play();
          mixer().Advance(skipped);
          // At these pitches, both at least 1, this is enough output to run past the clip's end
          // and some way into the next round of the loop.
          std::vector<float> out = Mix(whole->size() + 20000);
          // Without this the looping voice would sound in the next mix and spoil the comparison.
          voice->Stop();
          return out;
        };
        // Compared exactly, with no tolerance: decoding in pieces must not change a single sample.
        EXPECT_EQ(mixOf(streamed), mixOf(whole))
            << file << " at pitch " << pitch << " from sample " << skipped;
      }
    }
  }
}

TEST_F(AudioMixerTest, SimulatedFrameTimeEndsAClipOnTheFrameItRunsOut) {
  // One second of sound: sixty frames of 1/60 s are exactly 44100 samples, so it is still
  // playing after 59 frames and done after the 60th.
  AudioSource* voice = AddVoice(Constant(0.1f, 44100));
  voice->Play();
  // Each frame takes 735 samples, so 43365 are gone after 59 frames and the last 735 remain.
  for (int frame = 0; frame < 59; ++frame) mixer().AdvanceTime(1.0 / 60.0);
  EXPECT_TRUE(voice->isPlaying());
  mixer().AdvanceTime(1.0 / 60.0);
  EXPECT_FALSE(voice->isPlaying());
}

TEST_F(AudioMixerTest, ReplayRestartsAndLoudMixesAreLimited) {
  AudioSource* a = AddVoice(Constant(0.8f, 10));
  AudioSource* b = AddVoice(Constant(-0.7f, 10));
  a->Play();
  Mix(6);
  // Six of the ten samples are spent. Without the restart the mix of ten below would drop to 0.8
  // after four samples.
  a->Play();  // from the beginning again
  EXPECT_EQ(a->time(), 0.0);
  AudioSource* c = AddVoice(Constant(0.8f, 10));
  c->Play();
  // 0.8 + 0.8 = 1.6 is held at 1. Source b exists but has not been started yet.
  EXPECT_THAT(Mix(10), ::testing::Each(1.0f));
  b->Play();
  c->Play();
  // Set after Play and still in effect for the next mix. Taken as 1 it gives 0.8 - 0.7 = 0.1; a
  // real 2 would give -0.6.
  b->volume = 2.0f;  // taken as 1
  EXPECT_THAT(Mix(2), ::testing::Each(::testing::FloatEq(0.1f)));
}

TEST_F(AudioMixerTest, DisabledOrDestroyedSourcesLeaveTheMixAndRefuseToPlay) {
  AudioSource* voice = AddVoice(Constant(0.5f, 100));
  size_t sources = mixer().sourceCount();
  voice->Play();
  // Disabling both stops the voice and takes it off the mixer's list of sources.
  voice->SetEnabled(false);
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_EQ(mixer().sourceCount(), sources - 1);
  {
    ScopedLogCapture log;
    voice->Play();
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_TRUE(log->Contains("cannot play a disabled source"));
    AudioSource* empty = AddVoice(nullptr);
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_TRUE(log->Contains("Play() without a clip"));
  }
  voice->SetEnabled(true);
  voice->Play();
  scene_.Destroy(voices_);
  // The step lets the destruction take effect. It removes the empty source as well as the voice,
  // hence a count of zero.
  scene_.Step(0.02f);
  EXPECT_EQ(mixer().sourceCount(), 0u);
  EXPECT_THAT(Mix(4), ::testing::Each(0.0f));
}

TEST(SampleRing, HandsSamplesOverInOrderAcrossThreads) {
  SampleRing ring(1000);
  // The requested size is rounded up, here from 1000 to the next power of two.
  EXPECT_EQ(ring.capacity(), 1024u);
  std::vector<float> got;
  std::thread consumer([&] {
    // An odd chunk size against blocks of 300 makes the two sides meet the ring's end at changing
    // places.
    std::vector<float> chunk(37);
    while (got.size() < 20000) {
      // Pop may return fewer samples than the chunk holds, or none, so just the first n are kept
      // and the loop tries again.
      size_t n = ring.Pop(chunk);
      got.insert(got.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
    }
  });
  float next = 0.0f;
  std::vector<float> block(300);
  while (next < 20000.0f) {
    // Cuts the last block so that exactly 20000 samples are sent. The consumer waits for that many
    // and would spin forever on fewer.
    size_t count = std::min<size_t>(block.size(), static_cast<size_t>(20000.0f - next));
    for (size_t i = 0; i < count; ++i) block[i] = next + static_cast<float>(i);
    size_t pushed = ring.Push(std::span(block).first(count));
    // Push may take just part of a block. Moving on by the accepted count makes the next round
    // rebuild the refused samples, so none is lost or sent twice.
    next += static_cast<float>(pushed);
  }
  // The consumer writes to got, so it must have finished before the checks read it.
  consumer.join();
  ASSERT_EQ(got.size(), 20000u);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<float>(i));
}

TEST(SampleRing, FullRingTakesOnlyWhatFitsAndEmptyGivesNothing) {
  SampleRing ring(4);
  std::vector<float> five{1, 2, 3, 4, 5};
  // Four samples fit and the fifth is refused; what is already stored is not overwritten.
  EXPECT_EQ(ring.Push(five), 4u);
  std::vector<float> out(8);
  EXPECT_EQ(ring.Pop(out), 4u);
  EXPECT_THAT(std::vector<float>(out.begin(), out.begin() + 4), ::testing::ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(ring.Pop(out), 0u);
  EXPECT_EQ(ring.size(), 0u);
}

}  // namespace
}  // namespace engine
