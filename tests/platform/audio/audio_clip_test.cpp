/*
 * Feeds sound files to AudioClip and checks the samples, the lengths and the error texts that come
 * out. The decoder tests pass bytes from MakeWav straight to FromWav, which returns null and fills
 * the error string when it refuses a file. The loading tests write files into a TempAssets folder
 * and go through AudioClip::Load or a template, where failures show up in the log or in an
 * ErrorReporter.
 */
#include "platform/audio/audio_clip.h"

#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/resources/test_components.h"
#include "platform/scene/scene.h"
#include "wav_bytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

TEST(AudioClip, DecodesMonoSixteenBitPcm) {
  std::string error;
  auto clip = AudioClip::FromWav(MakeWav({0, 16384, -32768, 32767}), error);
  ASSERT_TRUE(clip) << error;
  // Samples are divided by 32768, so the lowest value maps to exactly -1 while the highest, 32767,
  // stays just under 1.
  EXPECT_THAT(clip->samples, ::testing::ElementsAre(0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f));
  EXPECT_DOUBLE_EQ(clip->length(), 4.0 / 44100.0);
}

TEST(AudioClip, MixesStereoDownAndResamplesToTheMixerRate) {
  std::string error;
  // Two stereo frames: (0.5, -0.5) averages to 0, (0.5, 0.5) to 0.5.
  auto stereo = AudioClip::FromWav(MakeWav({16384, -16384, 16384, 16384}, {.channels = 2}), error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_THAT(stereo->samples, ::testing::ElementsAre(0.0f, 0.5f));

  // 2205 samples at 22050 Hz last 0.1 s. The steps of 10 reach 22040 at most, which still fits a
  // 16-bit sample.
  std::vector<int16_t> ramp(2205);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 10);
  auto half = AudioClip::FromWav(MakeWav(ramp, {.sampleRate = 22050}), error);
  ASSERT_TRUE(half) << error;
  // A tenth of a second at either rate; every other sample falls between two of the file's.
  EXPECT_EQ(half->samples.size(), 4410u);
  // Output sample 201 lies at 100.5 in the file, between the values 1000 and 1010, so
  // interpolation gives 1005.
  EXPECT_NEAR(half->samples[201], (1000.0f + 5.0f) / 32768.0f, 1e-6f);
}

TEST(AudioClip, RefusesFilesItCannotPlayWithTheReason) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<uint8_t> noData = MakeWav({});
  // With no samples, the tag and size of the data chunk are the last 8 bytes of the file.
  noData.resize(noData.size() - 8);  // drop the data chunk's header
  const Case cases[] = {
      {{'n', 'o', 'p', 'e'}, "not a RIFF/WAVE file"},
      {MakeWav({1, 2}, {.bitsPerSample = 24}),
       "fmt: 24-bit samples are not supported (16-bit only)"},
      {MakeWav({1, 2}, {.encoding = 3}), "fmt: encoding 3 is not integer PCM (1)"},
      {MakeWav({1, 2, 3, 4, 5, 6}, {.channels = 6}),
       "fmt: 6 channels are not supported (mono or stereo)"},
      {noData, "no data chunk"},
  };
  // MakeWav writes 16-bit values whatever the header says, so the refusals of format come from the
  // fmt fields alone.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::FromWav(c.bytes, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(AudioClip, LoadsByResourcePathOnceAndFillsTemplateFields) {
  TempAssets assets;
  assets.Write("Sound/click.wav", AsText(MakeWav({100, 200, 300})));
  auto first = AudioClip::Load("Sound/click");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "Sound/click");
  EXPECT_EQ(first->samples.size(), 3u);
  // Compares pointers: the second load must hand back the same clip and not an equal copy.
  EXPECT_EQ(AudioClip::Load("Sound/click"), first);

  assets.Write("Voice.json", R"({"components": [{"type": "AudioSource", "clip": "Sound/click",
                                  "loop": true, "volume": 0.5}]})");
  ErrorReporter errors;
  TemplateRef voice = Resources::LoadTemplate("Voice", errors);
  ASSERT_TRUE(voice) << ::testing::PrintToString(errors.errors());
  Scene scene;
  auto* source = Instantiate(scene, voice)->GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  // The template names the clip by path and gets the very object loaded above.
  EXPECT_EQ(source->clip, first);
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->volume, 0.5f);
}

TEST(AudioClip, MissingOrBadSoundsAreReportedWithTheirFile) {
  TempAssets assets;
  // Has the RIFF and WAVE tags in their places and then ends, so it passes the first check and
  // fails for want of a fmt chunk.
  assets.Write("Sound/bad.wav", "RIFF....WAVE");
  assets.Write("Sound/cut.ogg", "OggS and then nothing a decoder can read");
  ScopedLogCapture log;
  // When neither kind of file exists, the message names the .ogg one.
  EXPECT_FALSE(AudioClip::Load("Sound/none"));
  EXPECT_FALSE(AudioClip::Load("Sound/bad"));
  EXPECT_FALSE(AudioClip::Load("Sound/cut"));
  EXPECT_FALSE(AudioClip::Load("../secret"));
  EXPECT_TRUE(log->Has(LogLevel::Error, "Sound/none.ogg: no such file"));
  EXPECT_TRUE(log->Has(LogLevel::Error, "Sound/bad.wav: no fmt chunk"));
  EXPECT_TRUE(log->Has(LogLevel::Error, "Sound/cut.ogg: ogg: not a readable Ogg Vorbis stream"));
  EXPECT_TRUE(log->Contains("\"../secret\": not a valid resource path"));

  assets.Write("Voice.json", R"({"components": [{"type": "AudioSource", "clip": "Sound/none"}]})");
  ErrorReporter errors;
  // A clip that cannot be loaded fails the whole template, and the reporter's error names the
  // sound file.
  EXPECT_FALSE(Resources::LoadTemplate("Voice", errors));
  EXPECT_THAT(errors.errors(), ::testing::Contains(::testing::HasSubstr("Sound/none.ogg")));
}

}  // namespace
}  // namespace engine::testing
