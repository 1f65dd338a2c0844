// The music mixed frame by frame as the windowed game mixes it (1/60 s a frame, looping),
// streamed from its file against decoded whole at load: the mean and the worst frame of 16 s of
// it (every Vorbis frame decoded once, and the loop's restart), and, for the decoded clip, the
// load's decoding that streaming leaves out.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/context/engine_context.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// The music's file, or none once the benchmark is marked skipped.
std::optional<std::string> MusicFile(benchmark::State& state) {
  engine::Resources::SetRoot(BRICK_ASSETS_DIR);
  std::optional<std::string> bytes = engine::Resources::content().Read("Sound/music.ogg");
  if (!bytes) state.SkipWithError("no Sound/music.ogg among the assets");
  return bytes;
}

std::span<const uint8_t> Bytes(const std::string& file) {
  return {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
}

// The clip length above which FromOgg streams: arg 1 streams the music, arg 0 decodes it whole.
double StreamedSeconds(const benchmark::State& state) {
  return state.range(0) == 1 ? 0.0 : 1.0e9;
}

// Mixes the music in frames of 1/60 s until it has looped once; arg 0: decoded, 1: streamed.
void BM_MusicFrames(benchmark::State& state) {
  std::optional<std::string> bytes = MusicFile(state);
  if (!bytes) return;
  std::string error;
  std::shared_ptr<const engine::AudioClip> music =
      engine::AudioClip::FromOgg(Bytes(*bytes), error, StreamedSeconds(state));
  if (!music) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Scene scene;
  auto* voice = scene.CreateObject("Music")->AddComponent<engine::AudioSource>();
  voice->clip = music;
  voice->loop = true;
  std::vector<float> out(engine::AudioClip::kSampleRate / 60);
  const size_t frames = music->size() / out.size() + 2;
  double worst = 0.0, total = 0.0;
  for (auto _ : state) {
    voice->Play();
    for (size_t f = 0; f < frames; ++f) {
      auto begin = std::chrono::steady_clock::now();
      scene.context().mixer().Mix(out);
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
              .count();
      worst = std::max(worst, ms);
      total += ms;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["mean_frame_ms"] = total / static_cast<double>(state.iterations() * frames);
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_MusicFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Loading the music: decoding it whole, or only reading its header to stream it later.
void BM_MusicLoad(benchmark::State& state) {
  std::optional<std::string> bytes = MusicFile(state);
  if (!bytes) return;
  const std::span<const uint8_t> file = Bytes(*bytes);
  const double streamedSeconds = StreamedSeconds(state);
  std::string error;
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::AudioClip::FromOgg(file, error, streamedSeconds));
}
BENCHMARK(BM_MusicLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
