// Sound clips: mono samples at the mixer's rate, decoded from Ogg Vorbis or WAV files.
//
// A clip is immutable once loaded and shared (std::shared_ptr<const AudioClip>) by every
// source that plays it. Clips are loaded by resource path: "Sound/click" is the file
// Sound/click.ogg of the game's content (Resources::content()), or Sound/click.wav where there
// is no .ogg, with no JSON beside it. A loaded
// clip is cached by its file in the clip cache of the engine context bound to the calling thread,
// so every source of that game playing "Sound/click" shares one copy; the cache lives as long as
// the context. Template fields of clip type take the resource path: include
// audio_clip_field.h where such a field is registered.
//
// A long Ogg Vorbis clip at the mixer's rate (the music) is not decoded whole: it keeps its file
// and every source playing it decodes the part it plays as it plays it (ClipStream), the same
// samples a whole decode gives, at a few hundred kilobytes less per minute and none of the
// decoding at load.
//
// Supported files: Ogg Vorbis (decoded by stb_vorbis), and RIFF/WAVE with 16-bit integer PCM;
// mono or stereo (stereo is mixed down to mono), any sample rate (resampled to 44100 Hz on
// load). Anything else is refused with a
// message naming what is wrong; loading never crashes on a bad file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct stb_vorbis;

namespace engine {

class ErrorReporter;

class AudioClip {
 public:
  // Samples per second of every clip and of the mixer's output.
  static constexpr int kSampleRate = 44100;
  // Ogg Vorbis clips longer than this at the mixer's rate are streamed.
  static constexpr double kStreamedSeconds = 8.0;

  // Resource name, for logs ("Sound/click").
  std::string name;
  // Mono samples in -1..1, kSampleRate per second; empty for a streamed clip.
  std::vector<float> samples;
  // A streamed clip's Ogg Vorbis file, and how many samples it holds; empty when decoded.
  std::vector<uint8_t> encoded;
  size_t encodedFrames = 0;

  bool streamed() const { return !encoded.empty(); }
  // Samples of sound, decoded or not.
  size_t size() const { return streamed() ? encodedFrames : samples.size(); }
  // Seconds of sound.
  double length() const { return static_cast<double>(size()) / kSampleRate; }

  // Decodes a WAV file held in memory. Returns null and sets `error` ("fmt: 24-bit samples are
  // not supported") when the file cannot be used. The caller names the clip.
  static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string& error);
  // The same for an Ogg Vorbis stream held in memory ("ogg: not a readable Ogg Vorbis stream"),
  // streamed when longer than `streamedSeconds` at the mixer's rate.
  static std::shared_ptr<AudioClip> FromOgg(std::span<const uint8_t> bytes, std::string& error,
                                            double streamedSeconds = kStreamedSeconds);

  // The clip of resource `path` ("Sound/click" -> <assets>/Sound/click.ogg), loaded once and
  // shared; null after reporting (and so logging) why when the path is bad or the file is
  // missing or unusable. A failed file is read again on the next call.
  static std::shared_ptr<const AudioClip> Load(std::string_view path, ErrorReporter& errors);
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
};

// One playing of a streamed clip: its samples, decoded as they are asked for, in increasing
// order as a voice plays them; an index behind the part decoded starts the decoding over. The
// clip must outlive the stream.
class ClipStream {
 public:
  explicit ClipStream(const AudioClip& clip);
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  // Sample `index` (below clip.size()); 0 where the file cannot be decoded.
  float At(size_t index);

 private:
  void Restart();
  // Decodes the next Vorbis frame onto the end of the buffer; false at the end of the file.
  bool DecodeFrame();

  stb_vorbis* decoder_ = nullptr;
  int channels_ = 1;
  std::vector<float> decoded_;  // samples first_ on
  size_t first_ = 0;
  std::vector<float> head_;  // the clip's first samples, as decoded
  std::vector<short> frame_;
};

// One context's loaded clips, by file under the root they were loaded from.
class ClipCache {
 public:
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
};

}  // namespace engine
