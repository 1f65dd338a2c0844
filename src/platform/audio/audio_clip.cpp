/*
 * Turns Ogg Vorbis or WAV bytes into mono float samples at the mixer's rate. Load picks the file
 * and looks it up in the context's cache; on a miss it reads the file, and the first bytes choose
 * the decoder. Both decoders average the channels, then resample. A long Ogg clip already at the
 * mixer's rate keeps its file bytes instead, and each ClipStream on it runs its own decoder over
 * them with a sliding window of samples. A refused file comes back as null with a message, which
 * Load reports.
 */
#include "platform/audio/audio_clip.h"

#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace engine {
namespace {

// Little-endian whatever the host: bytes 0x44 0xAC give 0xAC44, which is 44100.
uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const uint8_t* p) {
  // Each byte is widened before its shift, since a high byte shifted by 24 would not fit a signed
  // int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct WavFormat {
  uint16_t encoding = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
};

constexpr uint16_t kPcmEncoding = 1;

// Expects `error` to be empty on entry, because the result is read from it at the end; FromWav
// clears it first. The channel check also keeps the divisor in DecodeMono from being zero, and the
// rate check does the same for the step in Resample.
bool ReadFormat(std::span<const uint8_t> chunk, WavFormat& fmt, std::string& error) {
  if (chunk.size() < 16) {
    error = "fmt: chunk too short";
    return false;
  }
  fmt.encoding = ReadU16(&chunk[0]);
  fmt.channels = ReadU16(&chunk[2]);
  fmt.sampleRate = ReadU32(&chunk[4]);
  fmt.bitsPerSample = ReadU16(&chunk[14]);
  if (fmt.encoding != kPcmEncoding) {
    error = Concat("fmt: encoding ", fmt.encoding, " is not integer PCM (1)");
  } else if (fmt.bitsPerSample != 16) {
    error = Concat("fmt: ", fmt.bitsPerSample, "-bit samples are not supported (16-bit only)");
  } else if (fmt.channels != 1 && fmt.channels != 2) {
    error = Concat("fmt: ", fmt.channels, " channels are not supported (mono or stereo)");
  } else if (fmt.sampleRate < 1000 || fmt.sampleRate > 192000) {
    error = Concat("fmt: sample rate ", fmt.sampleRate, " Hz is out of range");
  }
  return error.empty();
}

// Interleaved 16-bit frames to mono floats at the file's rate; sampleAt(i) is the i-th value.
template <class SampleAt>
std::vector<float> MixDown(size_t frames, int channels, SampleAt sampleAt) {
  std::vector<float> mono(frames);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c)
      sum += static_cast<float>(sampleAt(f * static_cast<size_t>(channels) + c)) / 32768.0f;
    // The average keeps the result in -1..1: two full-scale channels sum to 2 and give 1, while
    // 16384 and -16384 cancel to 0.
    mono[f] = sum / static_cast<float>(channels);
  }
  return mono;
}

std::vector<float> DecodeMono(std::span<const uint8_t> data, const WavFormat& fmt) {
  // Whole frames only: 7 bytes of stereo hold one 4-byte frame, and the 3 left over are dropped.
  size_t frames = data.size() / (2u * fmt.channels);
  return MixDown(frames, fmt.channels,
                 [&](size_t i) { return static_cast<int16_t>(ReadU16(&data[2u * i])); });
}

// Linear resampling; good enough for short effects, and exact when the rates agree.
std::vector<float> Resample(const std::vector<float>& in, uint32_t fromRate) {
  if (fromRate == static_cast<uint32_t>(AudioClip::kSampleRate) || in.empty()) return in;
  // Input samples per output sample: 22050 Hz gives 0.5, so 100 samples become 200, and output 3
  // reads position 1.5, halfway between inputs 1 and 2.
  double step = static_cast<double>(fromRate) / AudioClip::kSampleRate;
  auto count = static_cast<size_t>(static_cast<double>(in.size()) / step);
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i) {
    double at = static_cast<double>(i) * step;
    auto i0 = static_cast<size_t>(at);
    // The last input has no successor, so it stands in for its own: in that example output 199
    // reads position 99.5 and holds sample 99.
    size_t i1 = std::min(i0 + 1, in.size() - 1);
    auto t = static_cast<float>(at - static_cast<double>(i0));
    out[i] = in[i0] + (in[i1] - in[i0]) * t;
  }
  return out;
}

bool IsOgg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

std::shared_ptr<const AudioClip> LoadFile(std::string_view file, std::string_view name,
                                          std::string& error) {
  std::optional<std::string> bytes = Resources::content().Read(file);
  if (!bytes) {
    error = "no such file";
    return nullptr;
  }
  std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  // The content decides, not the extension, so Ogg data under a .wav name still decodes. Both
  // decoders copy what they keep, so `bytes` may go when this returns.
  std::shared_ptr<AudioClip> clip =
      IsOgg(view) ? AudioClip::FromOgg(view, error) : AudioClip::FromWav(view, error);
  if (clip) clip->name = name;
  return clip;
}

// The content file of resource `path`: the Ogg Vorbis one, or else a WAV file of the same name.
std::string ClipFile(std::string_view path) {
  std::string ogg = std::string(path) + ".ogg";
  std::string wav = std::string(path) + ".wav";
  const FileSource& content = Resources::content();
  // With neither file there the .ogg name is returned, so the read fails on it and the report
  // names that file.
  return content.Exists(ogg) || !content.Exists(wav) ? ogg : wav;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string& error) {
  error.clear();
  if (bytes.size() < 12 || std::memcmp(&bytes[0], "RIFF", 4) != 0 ||
      std::memcmp(&bytes[8], "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  WavFormat fmt;
  bool haveFormat = false;
  std::span<const uint8_t> data;
  bool haveData = false;
  size_t at = 12;
  // Decoding waits until the walk ends, so fmt and data may come in either order; other chunks are
  // skipped, and a repeated one replaces the earlier.
  while (at + 8 <= bytes.size()) {
    const uint8_t* header = &bytes[at];
    size_t size = ReadU32(header + 4);
    size_t body = at + 8;
    // A truncated last chunk keeps what is there, as players do.
    size_t available = std::min(size, bytes.size() - body);
    std::span<const uint8_t> chunk = bytes.subspan(body, available);
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (!ReadFormat(chunk, fmt, error)) return nullptr;
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      data = chunk;
      haveData = true;
    }
    // Steps by the declared size, not the available one, so a truncated chunk ends the loop. A
    // 5-byte chunk with its body at 44 puts the next header at 50.
    at = body + size + (size & 1u);  // chunks are padded to an even size
  }
  if (!haveFormat) {
    error = "no fmt chunk";
    return nullptr;
  }
  if (!haveData) {
    error = "no data chunk";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->samples = Resample(DecodeMono(data, fmt), fmt.sampleRate);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes, std::string& error,
                                              double streamedSeconds) {
  error.clear();
  // stb_vorbis takes the length as an int. ClipStream relies on this check too when it casts the
  // size of `encoded`.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "ogg: file too large";
    return nullptr;
  }
  const int size = static_cast<int>(bytes.size());
  // Opened only for the format and length, then closed; a whole decode or a ClipStream opens its
  // own decoder.
  stb_vorbis* decoder = stb_vorbis_open_memory(bytes.data(), size, nullptr, nullptr);
  if (!decoder) {
    error = "ogg: not a readable Ogg Vorbis stream";
    return nullptr;
  }
  stb_vorbis_info info = stb_vorbis_get_info(decoder);
  const size_t length = stb_vorbis_stream_length_in_samples(decoder);
  stb_vorbis_close(decoder);
  const int channels = info.channels;
  const auto rate = static_cast<int>(info.sample_rate);
  if (channels != 1 && channels != 2) {
    error = Concat("ogg: ", channels, " channels are not supported (mono or stereo)");
    return nullptr;
  }
  if (rate < 1000 || rate > 192000) {
    error = Concat("ogg: sample rate ", rate, " Hz is out of range");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  // ClipStream does not resample, so a clip at another rate is decoded whole however long it is.
  // At 8 seconds the limit is 352800 samples, and a clip of exactly that many is still decoded
  // whole.
  if (rate == kSampleRate && static_cast<double>(length) > streamedSeconds * kSampleRate) {
    clip->encoded.assign(bytes.begin(), bytes.end());
    clip->encodedFrames = length;
    return clip;
  }
  short* pcm = nullptr;
  int decodedChannels = 0;
  int frames = stb_vorbis_decode_memory(bytes.data(), size, &decodedChannels, nullptr, &pcm);
  // stb_vorbis allocates the buffer with malloc and leaves freeing it to the caller; the owner
  // does so on the error return as well.
  std::unique_ptr<short, decltype(&std::free)> owned(pcm, &std::free);
  if (frames < 0 || !pcm) {
    error = "ogg: not a readable Ogg Vorbis stream";
    return nullptr;
  }
  clip->samples =
      Resample(MixDown(static_cast<size_t>(frames), channels, [&](size_t i) { return pcm[i]; }),
               static_cast<uint32_t>(rate));
  return clip;
}

// stb_vorbis reads the clip's bytes in place, without a copy, which is why the clip must outlive
// the stream. If opening fails, decoder_ stays null and At gives silence.
ClipStream::ClipStream(const AudioClip& clip)
    : decoder_(stb_vorbis_open_memory(clip.encoded.data(), static_cast<int>(clip.encoded.size()),
                                      nullptr, nullptr)) {
  if (decoder_) channels_ = stb_vorbis_get_info(decoder_).channels;
}

ClipStream::~ClipStream() {
  if (decoder_) stb_vorbis_close(decoder_);
}

float ClipStream::At(size_t index) {
  // Samples kept behind the one asked for: the one before it may be asked for next, between two.
  constexpr size_t kKeptBehind = 4096;
  if (!decoder_) return 0.0f;
  // A looping voice at its last sample reads the first one too, to blend across the seam: that
  // comes from the kept head, so decoding starts over only once the voice itself goes back.
  if (index < first_ && index < head_.size()) return head_[index];
  // Back to an earlier sample (a loop's start), decoding starts over; ahead, it decodes on, so
  // every sample is the one a whole decode gives.
  if (index < first_) Restart();
  // Decodes until the window, samples first_ to first_ + decoded_.size() - 1, covers the index. A
  // jump far ahead decodes everything between, dropping it as it goes.
  while (index >= first_ + decoded_.size()) {
    if (index > first_ + kKeptBehind) {
      // With first_ at 0, 10000 samples held and index 10000 wanted, 5904 are dropped: the window
      // then starts at 5904 and keeps 4096. The minimum matters on a jump ahead, where more would
      // be dropped than is held.
      size_t dropped = std::min(index - first_ - kKeptBehind, decoded_.size());
      decoded_.erase(decoded_.begin(), decoded_.begin() + static_cast<std::ptrdiff_t>(dropped));
      first_ += dropped;
    }
    if (!DecodeFrame()) return 0.0f;
  }
  return decoded_[index - first_];
}

// Decoder position, buffer and first_ must go back together, or indexes would name the wrong
// samples. head_ stays, as the clip's start does not change.
void ClipStream::Restart() {
  stb_vorbis_seek_start(decoder_);
  decoded_.clear();
  first_ = 0;
}

bool ClipStream::DecodeFrame() {
  // A Vorbis frame holds at most 4096 samples a channel (as a whole decode reads them).
  frame_.resize(static_cast<size_t>(channels_) * 4096);
  // The size passed counts shorts over all channels, while the result counts samples per channel.
  int frames = stb_vorbis_get_frame_short_interleaved(decoder_, channels_, frame_.data(),
                                                      static_cast<int>(frame_.size()));
  if (frames <= 0) return false;
  std::vector<float> mono =
      MixDown(static_cast<size_t>(frames), channels_, [&](size_t i) { return frame_[i]; });
  decoded_.insert(decoded_.end(), mono.begin(), mono.end());
  constexpr size_t kHeadSamples = 4096;
  // The head grows only while the window still starts at sample 0. If a jump ahead drops samples
  // early it stays shorter, and At restarts the decoder for indexes past its end.
  if (first_ == 0 && head_.size() < kHeadSamples)
    head_.assign(decoded_.begin(), decoded_.begin() + static_cast<std::ptrdiff_t>(
                                                          std::min(kHeadSamples, decoded_.size())));
  return true;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path, ErrorReporter& errors) {
  if (!Resources::IsValidPath(path)) {
    errors.Error(Concat("sound \"", path, "\": not a valid resource path"));
    return nullptr;
  }
  std::string shown = ClipFile(path);
  // The root is part of the key, so the same path under another root is a separate clip.
  std::string file = Resources::root() + "/" + shown;
  ClipCache& cache = CurrentContext().clips();
  // Held through the decoding too, so two threads asking for the same new clip decode it once; the
  // second finds it in the cache.
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.clips.find(file); it != cache.clips.end()) return it->second;
  std::string why;
  std::shared_ptr<const AudioClip> clip = LoadFile(shown, path, why);
  if (!clip) {
    auto scope = errors.File(shown);
    errors.Error(why);
    return nullptr;
  }
  cache.clips.emplace(file, clip);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
  ErrorReporter errors;
  return Load(path, errors);
}

}  // namespace engine
