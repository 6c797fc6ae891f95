// System facts of Windows: the processor through cpuid, the version through
// RtlGetVersion (which, unlike GetVersionEx, is not shimmed to an older
// version), the memory through GlobalMemoryStatusEx.
#include "platform/SystemInfo.h"

#include <cpuid.h>

#include <cstring>

#include "platform/Win32.h"

namespace Platform {

// Fills the fact structs directly from the processor and the system. The queries share no state
// and each starts from a default struct, so a failing call leaves fields at their defaults instead
// of reporting an error. The processor query takes the vendor from leaf 0, the family, model and
// stepping from leaf 1, and the model name from the extended leaves.
TProcessorInfo GetProcessorInfo() {
  TProcessorInfo info;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return info;
  char vendor[13] = {};
  // The vendor text lies in ebx, edx, ecx, in that order; the thirteenth byte stays 0 and ends the
  // string.
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  info.Vendor = vendor;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    // The family and model as the system reports them: the extended fields
    // count for family 15 (family) and families 6 and 15 (model).
    unsigned family = (eax >> 8) & 0xF, model = (eax >> 4) & 0xF;
    const unsigned stepping = eax & 0xF;
    if (family == 0xF) family += (eax >> 20) & 0xFF;
    // With eax 0x906EA the family is 6 and the model 0xE; the extended model 9 makes it 0x9E, so
    // Revision becomes 0x9E0A.
    if (family == 0x6 || family >= 0xF) model |= ((eax >> 16) & 0xF) << 4;
    info.Level = static_cast<uint16_t>(family);
    info.Revision = static_cast<uint16_t>(((model & 0xFF) << 8) | (stepping & 0xFF));
  }
  // Leaf 0x80000000 returns the highest extended leaf; the name needs all of 0x80000002 to
  // 0x80000004.
  if (__get_cpuid(0x80000000, &eax, &ebx, &ecx, &edx) && eax >= 0x80000004) {
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      unsigned r[4] = {};
      __get_cpuid(0x80000002 + leaf, &r[0], &r[1], &r[2], &r[3]);
      std::memcpy(brand + 16 * leaf, r, 16);
    }
    std::string name = brand;
    // Some processors pad the name with leading spaces.
    const size_t first = name.find_first_not_of(' ');
    info.ModelName = first == std::string::npos ? std::string() : name.substr(first);
  }
  return info;
}

TOsVersion GetOsVersion() {
  TOsVersion version;
  version.Name = "Windows";
  using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  // ntdll is loaded in every process, so the handle is only looked up and needs no release.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto rtlGetVersion =
      ntdll ? reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion"))) : nullptr;
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (rtlGetVersion && rtlGetVersion(&info) == 0) {
    version.Major = info.dwMajorVersion;
    version.Minor = info.dwMinorVersion;
    version.Build = info.dwBuildNumber;
    version.Release = Win32::Utf8(info.szCSDVersion);
  }
  return version;
}

TMemoryStatus GetMemoryStatus() {
  TMemoryStatus status;
  MEMORYSTATUSEX memory{};
  // The call fails unless the size is set first.
  memory.dwLength = sizeof memory;
  if (GlobalMemoryStatusEx(&memory)) {
    status.TotalPhys = memory.ullTotalPhys;
    status.AvailPhys = memory.ullAvailPhys;
    status.TotalPageFile = memory.ullTotalPageFile;
    status.AvailPageFile = memory.ullAvailPageFile;
  }
  return status;
}

}  // namespace Platform
