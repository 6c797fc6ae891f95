#pragma once
// Facts about the computer, as the About box shows them.
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

struct TProcessorInfo {
  uint16_t Level = 0;      // family
  uint16_t Revision = 0;   // model in the high byte, stepping in the low byte
  std::string Vendor;      // e.g. "GenuineIntel"
  std::string ModelName;   // e.g. "Intel(R) Xeon(R) ..."
};

struct TOsVersion {
  std::string Name;        // the system's own name, e.g. "Debian GNU/Linux 12 (bookworm)"
  std::string Release;     // kernel release, e.g. "6.1.0-18-amd64"
  uint32_t Major = 0, Minor = 0, Build = 0;
};

struct TMemoryStatus {
  uint64_t TotalPhys = 0, AvailPhys = 0;          // bytes
  uint64_t TotalPageFile = 0, AvailPageFile = 0;  // bytes (swap)
};

TProcessorInfo GetProcessorInfo();
TOsVersion GetOsVersion();
TMemoryStatus GetMemoryStatus();

// The parsers behind the queries above, on the text of the system's files.
// First processor of a /proc/cpuinfo text ("cpu family", "model", "stepping",
// "vendor_id", "model name"); missing fields stay 0 or empty.
TProcessorInfo ParseCpuInfo(std::string_view aText);
// Name from an os-release text (PRETTY_NAME, else NAME, else "Linux") and the
// numbers from a kernel release ("6.1.0-18-amd64" -> 6, 1, 0).
TOsVersion ParseOsVersion(std::string_view aOsRelease, const std::string& aKernelRelease);
// MemTotal, MemAvailable, SwapTotal, SwapFree of a /proc/meminfo text (kB -> bytes).
TMemoryStatus ParseMemInfo(std::string_view aText);

}  // namespace Platform
