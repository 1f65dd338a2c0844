// The hand-off of mixed samples from the main thread to the sound device's thread.
//
// A fixed-size ring of float samples for exactly one producer thread (the main thread, which
// mixes) and one consumer thread (the device callback, which plays). Neither side ever blocks
// or allocates: a full ring takes fewer samples than offered, an empty one gives fewer than
// asked (the device then plays silence for the rest).
#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class SampleRing {
 public:
  // Room for at least `capacity` samples (rounded up to a power of two).
  explicit SampleRing(size_t capacity);

  // Producer: appends as many of `samples` as fit; returns how many.
  size_t Push(std::span<const float> samples);
  // Consumer: takes up to out.size() samples into `out`; returns how many.
  size_t Pop(std::span<float> out);
  // Samples waiting to be taken; exact on either thread for its own side's next call.
  size_t size() const;
  size_t capacity() const { return buffer_.size(); }

 private:
  std::vector<float> buffer_;
  size_t mask_;
  std::atomic<size_t> head_{0};  // next sample to take (consumer)
  std::atomic<size_t> tail_{0};  // next free slot (producer)
};

}  // namespace engine
