// WAV files made in memory for the audio tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

struct WavSpec {
  uint16_t encoding = 1;  // integer PCM
  uint16_t channels = 1;
  uint32_t sampleRate = 44100;
  uint16_t bitsPerSample = 16;
};

// A RIFF/WAVE file holding `frames` (interleaved 16-bit values) in the given format, with an
// extra chunk before the data as real files often have.
inline std::vector<uint8_t> MakeWav(const std::vector<int16_t>& frames, const WavSpec& spec = {}) {
  std::vector<uint8_t> out;
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  uint32_t dataBytes = static_cast<uint32_t>(frames.size() * 2);
  tag("RIFF");
  u32(4 + (8 + 16) + (8 + 4) + (8 + dataBytes));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(spec.encoding);
  u16(spec.channels);
  u32(spec.sampleRate);
  u32(spec.sampleRate * spec.channels * spec.bitsPerSample / 8);
  u16(spec.channels * spec.bitsPerSample / 8);
  u16(spec.bitsPerSample);
  tag("LIST");
  u32(3);  // odd size: padded to 4 bytes
  for (char c : {'a', 'b', 'c', '\0'}) out.push_back(static_cast<uint8_t>(c));
  tag("data");
  u32(dataBytes);
  for (int16_t v : frames) u16(static_cast<uint16_t>(v));
  return out;
}

inline std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace engine::testing
