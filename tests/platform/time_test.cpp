// The millisecond tick count and sleep.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/Time.h"

namespace {

uint32_t MonotonicMsTruncated() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

TEST(TimeTest, TickCountIsTheMonotonicClockInMillisecondsTruncatedTo32Bits) {
  const uint32_t before = MonotonicMsTruncated();
  const uint32_t tick = Platform::GetTickCount();
  const uint32_t after = MonotonicMsTruncated();
  // Compared modulo 2^32, as callers do; a wall clock or other unit would be far off.
  EXPECT_LE(tick - before, after - before);
}

TEST(TimeTest, SleepWaitsAtLeastTheGivenTime) {
  const uint32_t start = Platform::GetTickCount();
  Platform::Sleep(30);
  EXPECT_GE(Platform::GetTickCount() - start, 30u);
}

uint32_t GFakeTicks = 0;
uint32_t FakeTicks() { return GFakeTicks; }

TEST(TimeTest, TickSourceCanBeReplacedAndRestored) {
  GFakeTicks = 0xFFFFFFF0u;
  Platform::SetTickSource(&FakeTicks);
  const uint32_t start = Platform::GetTickCount();
  EXPECT_EQ(start, 0xFFFFFFF0u);
  GFakeTicks = 0x10;  // wrapped around
  EXPECT_EQ(Platform::GetTickCount() - start, 0x20u);
  Platform::SetTickSource(nullptr);
  const uint32_t before = MonotonicMsTruncated();
  // The real count again. It may round the same instant a millisecond apart
  // from the C library's clock; on Windows they are different clocks, and
  // the tick count moves in steps of up to 16 ms.
  const auto since = static_cast<int32_t>(Platform::GetTickCount() - before);
  EXPECT_GE(since, -20);
  EXPECT_LE(since, 1000);
}

}  // namespace
