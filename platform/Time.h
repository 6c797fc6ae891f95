#pragma once
// Millisecond clock and sleep.
#include <cstdint>

namespace Platform {

// Milliseconds since an arbitrary start, as an unsigned 32-bit count that wraps
// around at 2^32 (about 49.7 days). Compare two readings only by unsigned
// subtraction: `GetTickCount() - start >= 2000`.
uint32_t GetTickCount();

// Suspends the calling thread for at least aMilliseconds.
void Sleep(uint32_t aMilliseconds);

// Tests may replace the clock (nullptr restores the system clock).
using TTickSource = uint32_t (*)();
void SetTickSource(TTickSource aSource);

}  // namespace Platform
