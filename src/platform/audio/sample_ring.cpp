/*
 * Passes float samples from one producer thread to one consumer thread without locks, through two
 * running counters that are masked only when they index the buffer, so tail minus head is the
 * number waiting.
 */
#include "platform/audio/sample_ring.h"

#include <algorithm>
#include <bit>

namespace engine {

// The mask needs a power of two: a capacity of 1000 gives 1024 slots and mask 1023.
SampleRing::SampleRing(size_t capacity)
    : buffer_(std::bit_ceil(std::max<size_t>(capacity, 2))), mask_(buffer_.size() - 1) {}

size_t SampleRing::Push(std::span<const float> samples) {
  size_t tail = tail_.load(std::memory_order_relaxed);
  size_t head = head_.load(std::memory_order_acquire);
  size_t n = std::min(samples.size(), buffer_.size() - (tail - head));
  for (size_t i = 0; i < n; ++i) buffer_[(tail + i) & mask_] = samples[i];
  // The release store comes after the copies, so a consumer that sees the new tail also sees its
  // samples.
  tail_.store(tail + n, std::memory_order_release);
  return n;
}

size_t SampleRing::Pop(std::span<float> out) {
  size_t head = head_.load(std::memory_order_relaxed);
  size_t tail = tail_.load(std::memory_order_acquire);
  size_t n = std::min(out.size(), tail - head);
  for (size_t i = 0; i < n; ++i) out[i] = buffer_[(head + i) & mask_];
  // Published only once the samples are copied out, since Push may then reuse their slots.
  head_.store(head + n, std::memory_order_release);
  return n;
}

size_t SampleRing::size() const {
  return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
}

}  // namespace engine
