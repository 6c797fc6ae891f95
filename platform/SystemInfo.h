#pragma once
// Facts about the computer, as the About box shows them.
#include <cstdint>
#include <string>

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

}  // namespace Platform
