// Tick count and sleep of the system: GetTickCount wraps at 2^32 by itself.
#include "platform/Time.h"

#include <atomic>

#include "platform/Win32.h"

namespace Platform {

namespace {

std::atomic<TTickSource> GTickSource{nullptr};

}  // namespace

uint32_t GetTickCount() {
  const TTickSource source = GTickSource.load();
  return source ? source() : static_cast<uint32_t>(::GetTickCount());
}

void Sleep(uint32_t aMilliseconds) { ::Sleep(aMilliseconds); }

void SetTickSource(TTickSource aSource) { GTickSource.store(aSource); }

}  // namespace Platform
