#pragma once
// Version information of module files (shared libraries and programs) and of
// the running system.
//
// A module's version resource is the record that VK_VERSION_RESOURCE
// (common/UVersionResource.h) writes into the module's ELF section
// ".vkversion"; a file without that section has no version resource.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/UVersionResource.h"

namespace Vesku::Common {

struct TVersionStrings {
  std::u16string CompanyName;
  std::u16string FileDescription;
  std::u16string FileVersion;
  std::u16string FileShortVersion;   // FileVersion cut before its second "."
  std::u16string InternalName;
  std::u16string LegalCopyright;
  std::u16string OriginalFilename;
  std::u16string ProductName;
  std::u16string ProductVersion;
  std::u16string Comments;
};

// Fills aStrings from the version resource of the file aFileName (UTF-8
// path); strings the resource lacks are left empty. False, with aStrings
// untouched, when the file cannot be read or has no version resource.
bool GetFileVersionStrings(const std::string& aFileName, TVersionStrings& aStrings);

// The fixed file information of aFileName; false when the file has none of
// exactly 52 bytes.
bool GetFileFixedVersion(const std::string& aFileName, TFixedFileInfo& aInfo);

// The version strings of this library's own file, read once on the first
// call and kept; nullptr when the file has no readable version resource.
const TVersionStrings* ModuleVersionStrings();

// The file of this library (the module that holds this code).
std::string ThisModuleFileName();

// FileVersion cut before its second "."; the whole text when it has fewer
// than two dots ("1.0.0.0" -> "1.0", "2.5" -> "2.5").
std::u16string ShortVersion(std::u16string_view aFileVersion);

// --- Reading the record ------------------------------------------------------

// Random access to the bytes of a file: reads aSize bytes at aOffset into
// aOut; false when they are not all there.
using TByteReader = std::function<bool(uint64_t aOffset, std::size_t aSize, char* aOut)>;

// The content of the section named aName of an ELF file (32- or 64-bit, either
// byte order); nullopt when the data is not ELF, has no such section, the
// section holds no file data or is larger than aMaxSize, or any header points
// outside the data.
std::optional<std::string> ReadElfSection(const TByteReader& aRead, std::string_view aName,
                                          std::size_t aMaxSize);

// A parsed version record (see UVersionResource.h).
class TVersionResource {
 public:
  // nullopt when aRecord is not a well-formed record.
  static std::optional<TVersionResource> Parse(std::string aRecord);
  // The value stored under a query path, compared without regard to ASCII
  // case ("\StringFileInfo\040904B0\OriginalFileName" finds "...Filename").
  std::optional<std::string_view> Query(std::string_view aPath) const;

 private:
  explicit TVersionResource(std::string aRecord) : FRecord(std::move(aRecord)) {}
  std::string FRecord;
};

// The version resource of a file; nullopt when it has none.
std::optional<TVersionResource> ReadVersionResource(const std::string& aFileName);

// Fills aStrings from a resource as the file reader does.
void GetVersionStrings(const TVersionResource& aResource, TVersionStrings& aStrings);

// --- The running system --------------------------------------------------------

// Facts of a Windows system version, as the About box and the options frame
// judge them. On this platform the system is not Windows (see IsWindows).
struct TWindowsVersion {
  enum TPlatform : uint8_t { wpWin32s, wpWindows9x, wpNT };
  enum TProductType : uint8_t { wtWorkstation = 1, wtDomainController = 2, wtServer = 3 };
  TPlatform Platform = wpNT;
  uint32_t Major = 0, Minor = 0, Build = 0;
  TProductType ProductType = wtWorkstation;
  std::u16string ServicePack;   // e.g. u"Service Pack 1"
};

// True when the running system is Windows, and then its version; false on
// every other system.
bool GetWindowsVersion(TWindowsVersion& aVersion);

// Windows 2000: the NT platform, version 5.0.
bool IsWindows2000(const TWindowsVersion& aVersion);
// The running system is Windows 2000.
bool IsWindows2000();

}  // namespace Vesku::Common
