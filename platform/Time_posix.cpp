// Tick count from the monotonic clock, which never jumps with the wall clock.
#include "platform/Time.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace Platform {

namespace {

std::atomic<TTickSource> GTickSource{nullptr};

uint32_t MonotonicTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Truncation to 32 bits is the wrap-around callers expect.
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

}  // namespace

uint32_t GetTickCount() {
  const TTickSource source = GTickSource.load();
  return source ? source() : MonotonicTicks();
}

void Sleep(uint32_t aMilliseconds) {
  timespec left{static_cast<time_t>(aMilliseconds / 1000), static_cast<long>(aMilliseconds % 1000) * 1000000L};
  // A signal interrupts nanosleep; go on sleeping for the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void SetTickSource(TTickSource aSource) { GTickSource.store(aSource); }

}  // namespace Platform
