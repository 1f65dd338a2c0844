/*
 * Tests how effects share a pool of voices, how the music gives way to them, and whether the
 * shipped sound files are fit to play. The fixture creates a bare object, and Make adds the
 * manager to it, so a test can prepare the object first. Effects are then started through static
 * calls, and time moves either by advancing the mixer a number of samples or by stepping the
 * scene. The AudioClips tests need neither a scene nor a manager and load real files.
 */
#include "services/audio_mgr.h"

#include "data/fresh_save.h"
#include "data/setting_saver.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "services/audio_const.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace brick {
namespace {

using GameSaveData::SettingSaver;
using Lines = std::vector<std::string>;

// Playing this many samples finishes a short clip and leaves a long one running.
constexpr size_t kShort = 100;  // samples
constexpr size_t kLong = 1000;

std::shared_ptr<const engine::AudioClip> Clip(std::string name, size_t samples) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::move(name);
  clip->samples.assign(samples, 0.5f);
  return clip;
}

class AudioMgrTest : public FreshSave {
 protected:
  void SetUp() override {
    FreshSave::SetUp();
    object_ = scene_.CreateObject("AudioMgr");
  }
  // The order of the clips is the order of the effect ids. Voices() reads the manager set here, so
  // Make has to be called first.
  AudioMgr& Make() {
    mgr_ = object_->AddComponent<AudioMgr>();
    mgr_->audioClips = {Clip("click", kShort), Clip("brick", kShort), Clip("forbid", kLong),
                        Clip("win", kLong)};
    return *mgr_;
  }
  // What each voice holds, in pool order: its clip's name, "-" when it is not playing.
  Lines Voices() const {
    Lines out;
    for (engine::AudioSource* voice : mgr_->voices())
      out.push_back(voice->isPlaying() ? voice->clip->name : "-");
    return out;
  }
  // Advances the mixer without a scene step, so no component updates in between.
  static void Play(size_t samples) { engine::CurrentContext().mixer().Advance(samples); }

  engine::ScopedLogCapture log_;
  engine::Scene scene_;
  engine::GameObject* object_ = nullptr;
  AudioMgr* mgr_ = nullptr;
};

TEST_F(AudioMgrTest, IsTheInstanceWhileItLives) {
  EXPECT_EQ(AudioMgr::Instance(), nullptr);
  Make();
  EXPECT_EQ(AudioMgr::Instance(), mgr_);
  scene_.Destroy(object_);
  // The test steps once after Destroy before it expects the instance to be gone.
  scene_.Step(0.02f);
  EXPECT_EQ(AudioMgr::Instance(), nullptr);
  // Without a manager the static call logs an error and returns.
  AudioMgr::PlayEffect(AudioConst::AudioClick);
  EXPECT_TRUE(
      log_->Has(engine::LogLevel::Error, "AudioMgr.PlayEffect: no sound player in the scene"));
}

TEST_F(AudioMgrTest, ThePoolGrowsOnlyWhenEveryVoiceIsBusy) {
  Make();
  EXPECT_TRUE(Voices().empty());
  AudioMgr::PlayEffect(AudioConst::AudioForbid);
  AudioMgr::PlayEffect(AudioConst::AudioBrick);
  EXPECT_EQ(Voices(), (Lines{"forbid", "brick"})) << "two effects in one frame overlap";

  // The brick clip ends here with 900 samples of forbid left, so the later advance of 1000 empties
  // all three voices.
  Play(kShort);
  EXPECT_EQ(Voices(), (Lines{"forbid", "-"}));
  AudioMgr::PlayEffect(AudioConst::AudioClick);
  EXPECT_EQ(Voices(), (Lines{"forbid", "click"})) << "the finished voice is reused";
  AudioMgr::PlayEffect(AudioConst::AudioWin);
  EXPECT_EQ(Voices(), (Lines{"forbid", "click", "win"}));

  Play(kLong);
  AudioMgr::PlayEffect(AudioConst::AudioBrick);
  EXPECT_EQ(Voices(), (Lines{"brick", "-", "-"})) << "the first free voice in order; never trimmed";
  const engine::AudioSource* voice = mgr_->voices()[0];
  EXPECT_FALSE(voice->loop);
}

TEST_F(AudioMgrTest, VoicesTheSceneGaveComeFirst) {
  // Added before the manager, and set to loop, to show that an existing source joins the pool and
  // has its loop flag cleared.
  auto* given = object_->AddComponent<engine::AudioSource>();
  given->loop = true;
  Make();
  AudioMgr::PlayEffect(AudioConst::AudioWin);
  ASSERT_EQ(mgr_->voices().size(), 1u);
  EXPECT_TRUE(given->isPlaying());
  EXPECT_FALSE(given->loop) << "effects never loop";
  // Disabling the source also ends its sound. The next effect passes it over, although it is idle,
  // and a second voice is added.
  given->SetEnabled(false);
  AudioMgr::PlayEffect(AudioConst::AudioClick);
  EXPECT_EQ(Voices(), (Lines{"-", "click"})) << "a disabled voice cannot play";
}

TEST_F(AudioMgrTest, SoundOffPlaysNoEffectButLetsPlayingOnesRunOut) {
  Make();
  AudioMgr::PlayEffect(AudioConst::AudioWin);
  SettingSaver::SetAudioOpen(false);
  AudioMgr::PlayEffect(AudioConst::AudioClick);
  EXPECT_EQ(Voices(), Lines{"win"});
  // The win clip runs to its end while sound is off. The voice stays in the pool, which is why one
  // "-" remains afterwards.
  Play(kLong);
  AudioMgr::PlayEffect(AudioConst::AudioBrick);
  EXPECT_EQ(Voices(), Lines{"-"});

  SettingSaver::SetAudioOpen(true);
  AudioMgr::PlayEffect(AudioConst::AudioBrick);
  EXPECT_EQ(Voices(), Lines{"brick"}) << "the setting is read on every call";
}

TEST_F(AudioMgrTest, PlayIgnoresTheSettingAndANullClip) {
  Make();
  SettingSaver::SetAudioOpen(false);
  AudioMgr::Play(Clip("jingle", kShort));
  // A null clip takes no voice: the pool still has the single one that plays the jingle.
  AudioMgr::Play(nullptr);
  EXPECT_EQ(Voices(), Lines{"jingle"});
}

TEST_F(AudioMgrTest, AnEffectWithoutAClipPlaysNothing) {
  Make();
  // An id with an empty slot is silent and logs nothing; Count and -1 fall outside the list and
  // log an error apiece, which makes the two expected below.
  mgr_->audioClips[AudioConst::AudioBrick] = nullptr;
  AudioMgr::PlayEffect(AudioConst::AudioBrick);
  AudioMgr::PlayEffect(AudioConst::Count);
  AudioMgr::PlayEffect(-1);
  EXPECT_TRUE(mgr_->voices().empty());
  EXPECT_EQ(log_->Count(engine::LogLevel::Error), 2u) << "the ids without a slot";
}

TEST_F(AudioMgrTest, AnInactiveSoundPlayerAddsNoVoices) {
  Make();
  // Inactive differs from destroyed: the calls still find the manager, but they warn and leave the
  // pool empty.
  object_->SetActive(false);
  AudioMgr::PlayEffect(AudioConst::AudioClick);
  AudioMgr::PlayEffect(AudioConst::AudioClick);
  EXPECT_TRUE(mgr_->voices().empty());
  EXPECT_EQ(log_->Count(engine::LogLevel::Warning), 2u);
}

// The music follows the sound switch frame by frame, on a voice of its own that is not one of the
// effect voices, and is ducked while an effect plays, in steps small enough not to click.
TEST_F(AudioMgrTest, TheMusicFollowsTheSoundSwitchAndDucksUnderEffects) {
  Make();
  mgr_->music = Clip("music", 44100);
  engine::AudioSource* music = mgr_->musicVoice();
  ASSERT_NE(music, nullptr);
  const float dt = 0.02f;
  // Each step also plays the frame's sound.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) scene_.Step(dt);
  };
  frames(20);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  EXPECT_FLOAT_EQ(music->volume, mgr_->musicVolume) << "faded in";
  EXPECT_TRUE(Voices().empty()) << "the music is no effect voice";

  const float ducked = mgr_->musicVolume * mgr_->duckShare;
  // The fade covers the full volume in duckSeconds, so this is its largest change in one frame;
  // the factor leaves room for float rounding.
  const float largestStep = mgr_->musicVolume / mgr_->duckSeconds * dt * 1.0001f;
  // At 44100 samples a second this lasts 0.5 s, or 25 frames. The effect is still playing when the
  // ducked volume is checked after 20 frames, and over well before the check 20 frames later, with
  // time left to fade back.
  mgr_->audioClips[AudioConst::AudioWin] = Clip("win", 44100 / 2);
  AudioMgr::PlayEffect(AudioConst::AudioWin);
  float before = music->volume;
  for (int i = 0; i < 20; ++i) {
    // One frame at a time, so that a jump cannot hide inside a longer fade.
    frames(1);
    EXPECT_LE(std::fabs(music->volume - before), largestStep) << "frame " << i;
    before = music->volume;
  }
  EXPECT_FLOAT_EQ(music->volume, ducked) << "under the effect";
  frames(20);
  EXPECT_FALSE(mgr_->voices()[0]->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, mgr_->musicVolume) << "back once the effect is over";

  SettingSaver::SetAudioOpen(false);
  frames(1);
  EXPECT_FALSE(music->isPlaying());
  SettingSaver::SetAudioOpen(true);
  frames(1);
  EXPECT_TRUE(music->isPlaying());
  // One frame of 0.02 s has played since the restart; music resumed from where it stopped would be
  // much further on.
  EXPECT_LT(music->time(), 0.03) << "from its beginning";
}

TEST_F(AudioMgrTest, WithoutMusicTheMusicVoiceStaysSilent) {
  Make();
  scene_.Step(0.02f);
  // The voice exists even with no music set, so callers get an idle source and not null.
  ASSERT_NE(mgr_->musicVoice(), nullptr);
  EXPECT_FALSE(mgr_->musicVoice()->isPlaying());
}

// The clips the game ships, decoded as the game decodes them (made by tools/sounds).
TEST(AudioClips, EveryShippedClipDecodesAudibleAndUnclipped) {
  const char* effects[] = {"Sound/click", "Sound/brick", "Sound/forbid", "Sound/win",
                           "Sound/lay",   "Sound/coin",  "Sound/fall",   "Sound/lose",
                           "Sound/chest", "Sound/reveal"};
  // Takes absolute values, so that a negative swing counts as much as a positive one.
  auto peakOf = [](const engine::AudioClip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
    return peak;
  };
  for (const char* path : effects) {
    std::shared_ptr<const engine::AudioClip> clip = engine::AudioClip::Load(path);
    // A missing file ends the whole test, as the checks below dereference the clip.
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_GT(clip->length(), 0.02) << path;
    EXPECT_LT(clip->length(), 1.0) << path;
    EXPECT_GT(peakOf(*clip), 0.5f) << path;
    EXPECT_LT(peakOf(*clip), 0.999f) << path << " is clipped";
    EXPECT_LT(std::fabs(clip->samples.back()), 0.01f) << path << " ends without a click";
  }
}

TEST(AudioClips, TheMusicLoopsWithoutAClickAtTheSeam) {
  std::shared_ptr<const engine::AudioClip> music = engine::AudioClip::Load("Sound/music");
  ASSERT_NE(music, nullptr);
  // Eight bars of four beats are 32 beats of half a second, which makes 16 s.
  EXPECT_NEAR(music->length(), 16.0, 0.01) << "eight bars at 120 beats a minute";
  EXPECT_TRUE(music->streamed()) << "decoded as it plays, not kept whole";
  std::vector<float> s;
  // A streamed clip is not held decoded, so the samples are read in order through a stream and
  // collected for the comparisons below.
  engine::ClipStream stream(*music);
  for (size_t i = 0; i < music->size(); ++i) s.push_back(stream.At(i));
  float largestStep = 0.0f;
  for (size_t i = 1; i < s.size(); ++i)
    largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
  float seam = std::fabs(s.front() - s.back());
  // The limit is relative: the jump from the last sample to the first must stay under a tenth of
  // the largest step between neighbouring samples, so the join is lost among the music's own
  // movement.
  EXPECT_LT(seam, 0.1f * largestStep) << "the step from the end back to the start";
  float peak = 0.0f;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  EXPECT_LT(peak, 0.999f);
}

}  // namespace
}  // namespace brick
