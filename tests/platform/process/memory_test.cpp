/*
 * Reads the process's resident memory before and after filling a 64 MiB block, then compares
 * growth and peak.
 */
#include "platform/process/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(ResidentMemory, GrowsWhenPagesAreTouchedAndPeakNeverFallsBelowNow) {
  const engine::ResidentMemory before = engine::ReadResidentMemory();
  ASSERT_GT(before.residentKb, 0);
  constexpr size_t kBytes = 64u << 20;
  auto block = std::make_unique<char[]>(kBytes);
  std::memset(block.get(), 1, kBytes);  // touch every page so it becomes resident
  const engine::ResidentMemory after = engine::ReadResidentMemory();
  // 60 of the 64 MiB must show, which tolerates other pages leaving meanwhile.
  EXPECT_GE(after.residentKb - before.residentKb, 60 * 1024);
  EXPECT_GE(after.peakKb, after.residentKb);
  EXPECT_EQ(block[kBytes - 1], 1);
}

}  // namespace
