/*
 * Checks what belongs to one EngineContext and what is shared between several. A Scene uses the
 * bound context unless it is given another, and its Step moves the mixer of that context alone.
 * ContextBinding makes a context current for a block and restores the former one at its end; the
 * binding belongs to the thread, so a new thread starts with none. Log messages follow the same
 * path, reaching the sinks of the bound context and those of the hub it was made with.
 */
#include "platform/context/engine_context.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/resources/component_registry.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::shared_ptr<const AudioClip> Tone(size_t samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->samples.assign(samples, 0.5f);
  return clip;
}

// Keeps what the mixer hands over, as the sound device would play it.
class Recorder : public AudioSink {
 public:
  // The samples are copied because the span is a view of a buffer that belongs to the caller.
  void Play(std::span<const float> samples) override {
    heard.insert(heard.end(), samples.begin(), samples.end());
  }
  std::vector<float> heard;
};

class SceneSound : public ::testing::Test {
 protected:
  AudioSource* Voice(size_t samples) {
    auto* voice = scene_.CreateObject("Voice")->AddComponent<AudioSource>();
    voice->clip = Tone(samples);
    return voice;
  }
  Scene scene_;
  // Bound to the context of scene_, which must therefore be declared first.
  AudioMixer& mixer_ = scene_.context().mixer();
};

TEST_F(SceneSound, EachStepAdvancesTheMixerByTheFrameTimeUntilTheClipPlaysOut) {
  AudioSource* voice = Voice(AudioClip::kSampleRate);  // one second
  voice->Play();
  for (int frame = 0; frame < 30; ++frame) scene_.Step(1.0f / 60.0f);
  // Thirty frames make half a second. One sample of tolerance allows for the rounding of 1/60.
  EXPECT_NEAR(voice->time(), 0.5, 1.0 / AudioClip::kSampleRate);
  scene_.Step(0.0f);  // a frame without game time (an advertisement is open)
  EXPECT_NEAR(voice->time(), 0.5, 1.0 / AudioClip::kSampleRate);
  // Thirty more frames should end the clip. The one extra leaves room for rounding, and the loop
  // stops as soon as the voice does.
  for (int frame = 0; frame < 31 && voice->isPlaying(); ++frame) scene_.Step(1.0f / 60.0f);
  EXPECT_FALSE(voice->isPlaying());
}

TEST_F(SceneSound, WithAnOutputEachStepMixesItsFrameOfSamplesForIt) {
  Recorder device;
  mixer_.SetOutput(&device);
  Voice(AudioClip::kSampleRate / 4)->Play();
  scene_.Step(1.0f / 60.0f);
  // 44100 / 60 = 735 samples for one frame.
  EXPECT_EQ(device.heard.size(), 735u);
  EXPECT_EQ(device.heard.front(), 0.5f);
  for (int frame = 1; frame < 60; ++frame) scene_.Step(1.0f / 60.0f);
  // The recorder is a local and goes before the fixture's scene does, so the mixer must let go of
  // its pointer here.
  mixer_.SetOutput(nullptr);
  // A second of frames is a second of samples, the fractions carried from frame to frame: the
  // quarter second of tone, then silence.
  ASSERT_EQ(device.heard.size(), static_cast<size_t>(AudioClip::kSampleRate));
  EXPECT_EQ(device.heard[AudioClip::kSampleRate / 4 - 1], 0.5f);
  EXPECT_EQ(device.heard[AudioClip::kSampleRate / 4], 0.0f);
}

TEST(EngineContext, ASceneOfOneContextIsNotHeardInAnother) {
  // Declared before the scene that uses it, so that it is destroyed after that scene.
  EngineContext other;
  Scene here;          // of the bound context
  Scene there(other);  // of the other one
  auto* voice = there.CreateObject("Voice")->AddComponent<AudioSource>();
  voice->clip = Tone(100);
  voice->Play();
  EXPECT_EQ(other.mixer().playingCount(), 1u);
  EXPECT_EQ(here.context().mixer().playingCount(), 0u);
  here.Step(1.0f / 60.0f);
  EXPECT_EQ(voice->time(), 0.0) << "another context's step leaves it where it was";
}

struct Marker : Component {};

TEST(EngineContext, RegistriesAndSlotsAreEachContextsOwnAndBindingsNest) {
  EngineContext& outer = CurrentContext();
  EngineContext inner;
  EXPECT_NE(inner.components().Find("AudioSource"), nullptr) << "built-in types in every one";
  EXPECT_NE(&inner.components(), &outer.components());
  // The check for 1 at the end relies on this slot having been zero, so no other test may leave a
  // count in the outer context's int slot.
  ++outer.Slot<int>();
  {
    ContextBinding bound(inner);
    EXPECT_EQ(&CurrentContext(), &inner);
    // Goes through CurrentContext on purpose: the type must land in the bound inner registry, as
    // the lookups after the block confirm.
    EXPECT_TRUE(RegisterComponent<Marker>(CurrentContext().components(), "ContextTestMarker"));
    EXPECT_EQ(CurrentContext().Slot<int>(), 0) << "a slot starts fresh in each context";
  }
  EXPECT_EQ(&CurrentContext(), &outer);
  EXPECT_NE(inner.components().Find("ContextTestMarker"), nullptr);
  EXPECT_EQ(outer.components().Find("ContextTestMarker"), nullptr);
  EXPECT_EQ(outer.Slot<int>(), 1);
}

TEST(EngineContext, AGameLogsToItsOwnSinksAndUpToTheOneThatMadeIt) {
  ScopedLogCapture maker;
  // Made with this thread's hub, so its messages also travel up to the capture above. The stranger
  // below is given no hub and has no such link.
  EngineContext game(log::SharedThreadHub());
  EngineContext stranger;
  {
    ContextBinding bound(game);
    // Created while the game is bound, so it listens to the game's own sinks.
    ScopedLogCapture own;
    log::Warning("from the game");
    EXPECT_TRUE(own->Has(LogLevel::Warning, "from the game"));
  }
  {
    ContextBinding bound(stranger);
    log::Warning("from a stranger");
  }
  EXPECT_TRUE(maker->Has(LogLevel::Warning, "from the game"));
  EXPECT_FALSE(maker->Contains("stranger"));
}

TEST(EngineContextDeathTest, AServiceReachedWithNothingBoundStopsWithTheReason) {
  // The new thread is needed because the test's own thread has a context bound. EXPECT_DEATH runs
  // the statement in a child process, so the test program itself survives.
  EXPECT_DEATH(std::thread([] { CurrentContext(); }).join(), "no engine context is bound");
}

TEST(EngineContext, AThreadWithNothingBoundStillLogsAndCaptures) {
  ScopedLogCapture here;
  bool unbound = false, caught = false;
  // The findings are stored in the two flags and checked after join, when the thread can no longer
  // write to them.
  std::thread([&] {
    unbound = BoundContext() == nullptr && log::ThreadHub() == nullptr;
    ScopedLogCapture own;
    log::Info("on a thread of its own");
    caught = own->Has(LogLevel::Info, "on a thread of its own");
  }).join();
  EXPECT_TRUE(unbound);
  EXPECT_TRUE(caught);
  EXPECT_FALSE(here->Contains("thread of its own")) << "nothing reached this thread's sinks";
}

}  // namespace
}  // namespace engine
