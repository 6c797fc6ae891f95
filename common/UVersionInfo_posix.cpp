// The version resource of a module file on systems whose modules are ELF
// files: the record in the section ".vkversion" (common/UVersionResource.h).
#include <fstream>
#include <limits>

#include "common/UVersionInfo.h"

namespace Vesku::Common {

namespace {

constexpr std::size_t CMaxRecordSize = 64u << 10;  // far above any real record

}  // namespace

std::optional<TVersionResource> ReadVersionResource(const std::string& aFileName) {
  std::ifstream file(aFileName, std::ios::binary);
  if (!file) return std::nullopt;
  const TByteReader read = [&file](uint64_t aOffset, std::size_t aSize, char* aOut) {
    if (aOffset > uint64_t(std::numeric_limits<std::streamoff>::max())) return false;
    file.clear();
    if (!file.seekg(static_cast<std::streamoff>(aOffset))) return false;
    file.read(aOut, static_cast<std::streamsize>(aSize));
    return file.gcount() == static_cast<std::streamsize>(aSize);
  };
  auto record = ReadElfSection(read, CVersionSectionName, CMaxRecordSize);
  if (!record) return std::nullopt;
  return TVersionResource::Parse(std::move(*record));
}

// This build runs on a system other than Windows.
bool GetWindowsVersion(TWindowsVersion&) { return false; }

}  // namespace Vesku::Common
