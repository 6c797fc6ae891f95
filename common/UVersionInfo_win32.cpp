// The version resource of a module file on Windows: the file's VERSIONINFO
// resource, read with GetFileVersionInfoW and VerQueryValueW, and handed on
// as the record of common/UVersionResource.h holding what the readers of
// UVersionInfo ask for (the fixed information, the first translation and the
// strings of its block).
#include <cstdio>
#include <string>
#include <vector>

#include "common/UVersionInfo.h"
#include "platform/CodePage.h"

#include <windows.h>

namespace Vesku::Common {

namespace {

std::wstring Wide(std::string_view aUtf8) {
  const std::u16string text = Platform::FromUtf8(aUtf8);
  // Copying unit by unit is correct because wchar_t holds one UTF-16 unit on Windows.
  return std::wstring(text.begin(), text.end());
}

// Stores only the low 16 bits, low byte first, as Le16 reads them back.
void PutLe16(std::string& aOut, std::size_t aValue) {
  aOut += static_cast<char>(aValue & 0xFF);
  aOut += static_cast<char>((aValue >> 8) & 0xFF);
}

// The record: "VKVR", format, entry count, then (name length, value length,
// name, value) per entry.
std::string Record(const std::vector<std::pair<std::string, std::string>>& aEntries) {
  std::string out(CVersionRecordMagic);
  PutLe16(out, CVersionRecordFormat);
  PutLe16(out, aEntries.size());
  for (const auto& [name, value] : aEntries) {
    // Both lengths come before the name and the value, the order in which Parse and Query step
    // through an entry.
    PutLe16(out, name.size());
    PutLe16(out, value.size());
    out += name;
    out += value;
  }
  return out;
}

constexpr const char* CStringNames[] = {"CompanyName",    "FileDescription", "FileVersion",
                                        "InternalName",   "LegalCopyright",  "OriginalFilename",
                                        "ProductName",    "ProductVersion",  "Comments"};

}  // namespace

std::optional<TVersionResource> ReadVersionResource(const std::string& aFileName) {
  std::wstring path = Wide(aFileName);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  DWORD handle = 0;
  // A size of 0 covers both a file that cannot be read and one without a version resource.
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return std::nullopt;
  std::vector<char> data(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return std::nullopt;

  // Copies a value out of data, since VerQueryValueW returns a pointer into that buffer. On
  // failure aValue keeps its previous content, so callers must look at the result first.
  auto query = [&](const std::wstring& aPath, std::string& aValue, bool aText) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), aPath.c_str(), &value, &length) || !value) return false;
    if (aText) {
      // A length in characters, the terminator counted or not.
      std::u16string text(static_cast<const char16_t*>(value), length);
      if (const std::size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
      aValue = Platform::ToUtf8(text);
    } else {
      // For binary values the length is in bytes, and zero bytes inside them are kept.
      aValue.assign(static_cast<const char*>(value), length);
    }
    return true;
  };

  std::vector<std::pair<std::string, std::string>> entries;
  std::string value;
  if (query(L"\\", value, false)) entries.emplace_back(CVersionRootPath, value);
  // Must equal the default block in GetVersionStrings: without a translation entry that function
  // looks under this name, and strings stored under another would not be found.
  std::string block = "0C0A04E4";
  if (query(L"\\VarFileInfo\\Translation", value, false) && value.size() >= 4) {
    // Only the first language and code page pair is kept, and the strings below are read from its
    // block alone.
    entries.emplace_back(CVersionTranslationPath, value.substr(0, 4));
    char hex[9];
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(value[i])); };
    // Eight digits and the terminator fill hex exactly. GetVersionStrings derives the same name
    // from the stored four bytes, so the two formats must agree, with upper-case digits and
    // leading zeros.
    std::snprintf(hex, sizeof hex, "%04X%04X", byte(0) | byte(1) << 8, byte(2) | byte(3) << 8);
    block = hex;
  }
  const std::string prefix = std::string(CVersionStringFileInfoPath) + block + "\\";
  // A string the file lacks gets no entry, and GetVersionStrings then leaves that field empty.
  for (const char* name : CStringNames)
    if (query(Wide(prefix + name), value, true)) entries.emplace_back(prefix + name, value);
  // Going through Parse gives the same kind of object as a record read from a file. With nothing
  // found the record has a count of 0, which still parses.
  return TVersionResource::Parse(Record(entries));
}

bool GetWindowsVersion(TWindowsVersion& aVersion) {
  using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // The function is looked up at run time. Unlike GetVersionExW, its answer does not depend on the
  // program's compatibility manifest.
  const auto rtlGetVersion =
      ntdll ? reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))) : nullptr;
  OSVERSIONINFOEXW info{};
  // The size must be set before the call, as it tells the system which form of the structure to
  // fill. A result of 0 means success.
  info.dwOSVersionInfoSize = sizeof info;
  if (!rtlGetVersion || rtlGetVersion(&info) != 0) return false;
  aVersion.Platform = info.dwPlatformId == VER_PLATFORM_WIN32_NT        ? TWindowsVersion::wpNT
                      : info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? TWindowsVersion::wpWindows9x
                                                                        : TWindowsVersion::wpWin32s;
  aVersion.Major = info.dwMajorVersion;
  aVersion.Minor = info.dwMinorVersion;
  aVersion.Build = info.dwBuildNumber;
  // A product type that is neither domain controller nor server counts as a workstation.
  aVersion.ProductType = info.wProductType == VER_NT_DOMAIN_CONTROLLER ? TWindowsVersion::wtDomainController
                         : info.wProductType == VER_NT_SERVER          ? TWindowsVersion::wtServer
                                                                       : TWindowsVersion::wtWorkstation;
  // szCSDVersion is zero-terminated and empty without a service pack, so ServicePack is then empty
  // too.
  const std::wstring servicePack = info.szCSDVersion;
  aVersion.ServicePack.assign(servicePack.begin(), servicePack.end());
  return true;
}

}  // namespace Vesku::Common
