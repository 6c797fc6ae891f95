// System facts from /proc, os-release and uname.
#include <sys/utsname.h>

#include "platform/Files.h"
#include "platform/SystemInfo.h"

namespace Platform {

// Fetches the texts and leaves their meaning to the parsers; a file that yields nothing counts as
// empty text, which the parsers turn into defaults.
TProcessorInfo GetProcessorInfo() { return ParseCpuInfo(ReadFile("/proc/cpuinfo").value_or("")); }

TOsVersion GetOsVersion() {
  auto osRelease = ReadFile("/etc/os-release");
  if (!osRelease) osRelease = ReadFile("/usr/lib/os-release");
  utsname names{};
  // If uname fails, the version numbers stay 0.
  const std::string release = uname(&names) == 0 ? names.release : "";
  return ParseOsVersion(osRelease.value_or(""), release);
}

TMemoryStatus GetMemoryStatus() { return ParseMemInfo(ReadFile("/proc/meminfo").value_or("")); }

}  // namespace Platform
